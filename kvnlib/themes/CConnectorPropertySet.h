/*
 * Wraps one set of connector properties so that shared theme code can compare, store and recolour
 * it like other looks; the version argument is ignored, so the record has one form.
 */
#pragma once
// The look of a connector line. Record: the connector properties.
#include "kvnlib/styles/CConnectorProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CConnectorPropertySet : public PropertySet<CConnectorPropertySet> {
 public:
  CConnectorProperties& Connector() { return m_connector; }
  const CConnectorProperties& Connector() const { return m_connector; }

  int Compare(const CConnectorPropertySet& other) const {
    return kvn::themes::Sign(m_connector.Compare(other.m_connector));
  }

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int) { m_connector.Read(in); }
  void Write(kvn::styles::RecordWriter& out, int) const { m_connector.Write(out); }

  // A connector offers no fills, and fills handed to it change nothing.
  void GetFills(ARRAY<CFillStyle>&) const {}
  void SetFills(const ARRAY<CFillStyle>&) {}

 private:
  CConnectorProperties m_connector;
};
