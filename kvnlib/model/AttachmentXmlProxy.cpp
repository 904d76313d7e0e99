/*
 * Converts attachments to "Link" elements and back, keeping no state between calls. Writing
 * assembles the text directly, while reading leaves the tokenising to EventXmlParser. The list
 * reader tests the opening element with FirstLink, then lets appendLinks walk the same text from
 * its start.
 */
#include "kvnlib/model/AttachmentXmlProxy.h"

#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/EventXmlParser.h"

namespace {

constexpr std::string_view kLink = "Link";

// The first element of the text when it is a complete "Link" element.
bool FirstLink(std::string_view text, std::size_t& pos, EventXmlParser::Element& element) {
  std::string name;
  if (!EventXmlParser::getNextFieldName(text, name) || !EventXmlParser::equalsNoCase(name, kLink)) return false;
  return EventXmlParser::walkElement(text, pos, element) && EventXmlParser::equalsNoCase(element.name, kLink);
}

}  // namespace

std::string AttachmentXmlProxy::toXml(const CAttachment* attachment) {
  if (attachment == nullptr) return std::string();
  std::string out = "<Link><Path>";
  out += EventXmlParser::encodeEntities(attachment->Path());
  out += "</Path><Nickname>";
  out += EventXmlParser::encodeEntities(attachment->Nickname());
  out += "</Nickname><Type>";
  out += CGDocList::DocTypeToString(attachment->DocType());
  out += "</Type></Link>";
  return out;
}

std::string AttachmentXmlProxy::toXml(const ARRAY<CAttachment>* attachments) {
  std::string out;
  if (attachments == nullptr) return out;
  for (const CAttachment& attachment : *attachments) out += toXml(&attachment);
  return out;
}

bool AttachmentXmlProxy::fromXml(const char* xml, CAttachment* attachment) {
  if (attachment == nullptr || xml == nullptr) return false;
  std::string_view text(xml);
  std::string name;
  // The first name tells a whole element from a bare body: text opening with Link is narrowed to
  // that element's value, text opening with Path is parsed as it stands.
  if (!EventXmlParser::getNextFieldName(text, name)) return false;
  if (EventXmlParser::equalsNoCase(name, kLink)) {
    std::size_t pos = 0;
    EventXmlParser::Element element;
    if (!EventXmlParser::walkElement(text, pos, element) || !EventXmlParser::equalsNoCase(element.name, kLink))
      return false;
    text = element.value;
  }
  return EventXmlParser::toAttachment(text, attachment);
}

bool AttachmentXmlProxy::fromXml(const char* xml, ARRAY<CAttachment>* attachments) {
  if (attachments == nullptr) return false;
  // Cleared before the text is looked at, so a failed read leaves an empty list, not the old one.
  attachments->Clear();
  if (xml == nullptr) return false;
  std::size_t pos = 0;
  EventXmlParser::Element element;
  if (!FirstLink(xml, pos, element)) return false;
  // The count is dropped: a single complete Link with an empty path gives true and an empty list.
  appendLinks(xml, *attachments);
  return true;
}

int AttachmentXmlProxy::appendLinks(std::string_view xml, ARRAY<CAttachment>& attachments) {
  int appended = 0;
  std::size_t pos = 0;
  EventXmlParser::Element element;
  for (;;) {
    std::string name;
    // The name is looked up from pos on, and pos must stay within the text, since substr throws
    // beyond its end.
    if (!EventXmlParser::getNextFieldName(xml.substr(pos), name) || !EventXmlParser::equalsNoCase(name, kLink))
      break;
    if (!EventXmlParser::walkElement(xml, pos, element) || !EventXmlParser::equalsNoCase(element.name, kLink))
      break;
    // A new object per element keeps a field absent from one Link from inheriting the previous
    // one's value.
    CAttachment attachment;
    if (EventXmlParser::toAttachment(element.value, &attachment) && !attachment.Path().empty()) {
      attachments.Insert(attachment, -1);
      ++appended;
    }
  }
  return appended;
}
