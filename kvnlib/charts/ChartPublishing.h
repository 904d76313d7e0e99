#pragma once
// What a program that publishes a chart needs: the chart of a document
// laid out and drawn as one vector queue, from which every output (picture,
// PDF, HTML, screen) is made.
#include <memory>

namespace Penrune {
class VectorQueue;
}
class EVENT_ARRAY;

// Lays out the chart at chartIndex of the document's chart stack (a
// negative index: the working chart, position 0) and returns its drawing;
// a chart that has never been laid out starts at the default size of
// 10 × 7.5 inches. Every kind lays out through its engine's virtual
// Create; null when there is no such chart or its kind does not lay out
// (its engine keeps the base's Create).
std::shared_ptr<Penrune::VectorQueue> LayoutChartAsVector(EVENT_ARRAY& events, int chartIndex);
