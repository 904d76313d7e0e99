#pragma once
// Moving a chart object of any kind by an offset in inches: the rectangle
// of the object and of every part that carries one of its own.
class CChartObject;

void OffsetChartObject(CChartObject& object, double dx, double dy);
