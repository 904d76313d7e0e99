#pragma once
// Project XML texts for the tests: a small plan, and the file written into
// a scratch folder.
#include <fstream>
#include <string>

namespace kvn::test {

// A plan of five tasks below the summary line: two with a custom text,
// a milestone, a blank line, and a task whose custom field has no
// definition. Durations in working hours of 8-hour days.
inline const char* SmallPlanXml() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Project xmlns="http://schemas.microsoft.com/project">
  <Name>plan.xml</Name>
  <MinutesPerDay>480</MinutesPerDay>
  <ExtendedAttributes>
    <ExtendedAttribute><FieldID>188743731</FieldID><FieldName>Text1</FieldName><Alias>Cost:A&amp;B</Alias></ExtendedAttribute>
    <ExtendedAttribute><FieldID>188743734</FieldID><FieldName>Text2</FieldName></ExtendedAttribute>
    <ExtendedAttribute><FieldID>205520904</FieldID><FieldName>Text1</FieldName><Alias>Resource text</Alias></ExtendedAttribute>
  </ExtendedAttributes>
  <Tasks>
    <Task><UID>0</UID><ID>0</ID><Name>Plan</Name><Start>2011-05-02T08:00:00</Start><Finish>2011-05-20T17:00:00</Finish></Task>
    <Task><UID>1</UID><ID>1</ID><Name>Design</Name><Start>2011-05-02T08:00:00</Start><Finish>2011-05-06T17:00:00</Finish>
      <Duration>PT40H0M0S</Duration><Milestone>0</Milestone><Notes>First &lt;draft&gt;</Notes>
      <ExtendedAttribute><FieldID>188743731</FieldID><Value>1200</Value></ExtendedAttribute>
    </Task>
    <Task><UID>2</UID><ID>2</ID><Name>Review</Name><Start>2011-05-09T08:00:00</Start><Finish>2011-05-09T08:00:00</Finish>
      <Duration>PT0H0M0S</Duration><Milestone>1</Milestone></Task>
    <Task><UID>3</UID><ID>3</ID><IsNull>1</IsNull></Task>
    <Task><UID>4</UID><ID>4</ID><Name>Build</Name><Start>2011-05-10T08:00:00</Start><Finish>2011-05-10T12:00:00</Finish>
      <Duration>PT4H0M0S</Duration>
      <ExtendedAttribute><FieldID>188743734</FieldID><Value>Team B</Value></ExtendedAttribute>
      <ExtendedAttribute><FieldID>188743737</FieldID><Value>unlisted</Value></ExtendedAttribute>
    </Task>
    <Task><UID>5</UID><ID>5</ID><Name>Ship</Name><Start>bad date</Start><Duration>PT90M</Duration></Task>
  </Tasks>
</Project>
)";
}

inline std::string WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace kvn::test
