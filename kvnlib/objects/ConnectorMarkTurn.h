#pragma once
// While one lives on a thread, connectors drawn on that thread turn their
// end marks by turning each finished mark queue, the plain way that the
// marks turned point by point as they are made must agree with (for tests).
class ConnectorPlainMarkTurn {
 public:
  ConnectorPlainMarkTurn();
  ~ConnectorPlainMarkTurn();
  ConnectorPlainMarkTurn(const ConnectorPlainMarkTurn&) = delete;
  ConnectorPlainMarkTurn& operator=(const ConnectorPlainMarkTurn&) = delete;

 private:
  bool m_previous;
};
