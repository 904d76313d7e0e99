#pragma once
// The "Link" element of an attachment: "<Link><Path>...</Path><Nickname>
// ...</Nickname><Type>...</Type></Link>", with no white space between the
// parts. Path and nickname are escaped when written and decoded when read,
// so any text survives; the type is written by its name ("Document",
// "Mail", "Movie", "Picture", "Sound", "URL"; empty for an unknown kind).
// A list of attachments is their elements one after the other.
#include <string>
#include <string_view>

#include "kvnlib/foundation/ARRAY.h"

class CAttachment;

class AttachmentXmlProxy {
 public:
  // The element of the attachment; the empty text for null.
  static std::string toXml(const CAttachment* attachment);
  // The elements of every attachment of the list, in order.
  static std::string toXml(const ARRAY<CAttachment>* attachments);

  // Reads one attachment from a "Link" element or from its body. Fields
  // absent from the text keep the attachment's values. False for null or a
  // text without elements.
  static bool fromXml(const char* xml, CAttachment* attachment);
  // Empties the list, then reads consecutive "Link" elements, appending
  // each attachment whose path is not empty. False for null, or when the
  // text does not start with a complete "Link" element.
  static bool fromXml(const char* xml, ARRAY<CAttachment>* attachments);

  // Appends the attachments of consecutive "Link" elements at the start of
  // the text (the list is not emptied); stops at the first element that is
  // not a complete "Link" element. Returns the number appended.
  static int appendLinks(std::string_view xml, ARRAY<CAttachment>& attachments);
};
