#include "platform/project/ProjectXmlReader.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/project/ProjectTexts.h"

namespace kvn::project {

namespace {

// What an element is, by its place in the document.
enum class XmlPlace {
  Other,
  Project,
  MinutesPerDay,
  Tasks,
  Task,
  TaskId,
  TaskName,
  TaskNotes,
  TaskStart,
  TaskFinish,
  TaskDuration,
  TaskMilestone,
  TaskIsNull,
  TaskCustom,
  TaskCustomField,
  TaskCustomValue,
  Definitions,
  Definition,
  DefinitionField,
  DefinitionName,
  DefinitionAlias,
};

struct XmlChild {
  XmlPlace parent;
  const char* name;
  XmlPlace place;
};

constexpr XmlChild kXmlChildren[] = {
    {XmlPlace::Project, "MinutesPerDay", XmlPlace::MinutesPerDay},
    {XmlPlace::Project, "Tasks", XmlPlace::Tasks},
    {XmlPlace::Project, "ExtendedAttributes", XmlPlace::Definitions},
    {XmlPlace::Tasks, "Task", XmlPlace::Task},
    {XmlPlace::Task, "ID", XmlPlace::TaskId},
    {XmlPlace::Task, "Name", XmlPlace::TaskName},
    {XmlPlace::Task, "Notes", XmlPlace::TaskNotes},
    {XmlPlace::Task, "Start", XmlPlace::TaskStart},
    {XmlPlace::Task, "Finish", XmlPlace::TaskFinish},
    {XmlPlace::Task, "Duration", XmlPlace::TaskDuration},
    {XmlPlace::Task, "Milestone", XmlPlace::TaskMilestone},
    {XmlPlace::Task, "IsNull", XmlPlace::TaskIsNull},
    {XmlPlace::Task, "ExtendedAttribute", XmlPlace::TaskCustom},
    {XmlPlace::TaskCustom, "FieldID", XmlPlace::TaskCustomField},
    {XmlPlace::TaskCustom, "Value", XmlPlace::TaskCustomValue},
    {XmlPlace::Definitions, "ExtendedAttribute", XmlPlace::Definition},
    {XmlPlace::Definition, "FieldID", XmlPlace::DefinitionField},
    {XmlPlace::Definition, "FieldName", XmlPlace::DefinitionName},
    {XmlPlace::Definition, "Alias", XmlPlace::DefinitionAlias},
};

// Elements whose text is kept.
bool XmlPlaceKeepsText(XmlPlace place) {
  switch (place) {
    case XmlPlace::Other:
    case XmlPlace::Project:
    case XmlPlace::Tasks:
    case XmlPlace::Task:
    case XmlPlace::TaskCustom:
    case XmlPlace::Definitions:
    case XmlPlace::Definition:
      return false;
    default:
      return true;
  }
}

XmlPlace XmlChildPlace(XmlPlace parent, const char* name) {
  for (const XmlChild& child : kXmlChildren)
    if (child.parent == parent && std::strcmp(child.name, name) == 0) return child.place;
  return XmlPlace::Other;
}

std::string XmlTrimmed(std::string_view text) { return std::string(TrimmedProjectText(text)); }

bool XmlTrue(std::string_view text) {
  const std::string t = XmlTrimmed(text);
  return t == "1" || t == "true";
}

// A decimal number (an optional minus, digits only) that fits a long.
std::optional<long> XmlNumber(std::string_view text) {
  const std::string t = XmlTrimmed(text);
  if (t.empty() || t.size() > 18) return std::nullopt;
  std::size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
  }
  return t[0] == '-' ? -value : value;
}

// Task fields are numbered 188 million and up; resources and assignments
// have fields of their own, which are not task fields.
bool IsTaskFieldConstant(long field) { return field / 1000000 == 188; }

// The parse's state: what it found so far and where it stands.
class ProjectXmlParse {
 public:
  ProjectXmlParse(const std::string& name, const ProjectReadLimits& limits) : m_name(name), m_limits(limits) {}

  void Run(xmlTextReaderPtr reader);
  std::unique_ptr<Project> Finish();

  // The first error libxml2 reported.
  static void OnError(void* self, xmlErrorPtr error) {
    auto* parse = static_cast<ProjectXmlParse*>(self);
    if (error == nullptr || !parse->m_xmlError.empty()) return;
    std::string message = error->message ? error->message : "malformed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    parse->m_xmlError = "line " + std::to_string(error->line) + ": " + message;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const { throw ProjectError(m_name + ": " + why); }
  void Start(XmlPlace place);
  void End(XmlPlace place);
  void AddCustomField(long field, std::string standardName, std::string alias, bool defined);

  const std::string& m_name;
  const ProjectReadLimits& m_limits;
  std::string m_xmlError;
  std::vector<XmlPlace> m_open;
  bool m_sawRoot = false;
  std::string m_text;
  auto Text() { return std::move(m_text); }

  std::unique_ptr<Project> m_project = std::make_unique<Project>();
  int m_minutesPerDay = 480;
  // The task being read, its ID and its stored duration.
  Task m_task;
  std::string m_taskId;
  std::optional<std::string> m_taskDuration;
  std::vector<std::optional<std::string>> m_durations;
  // The custom value or definition being read.
  std::string m_customField;
  std::string m_customValue;
  std::string m_definitionName;
  std::string m_definitionAlias;
  // Custom fields used by tasks without a definition, kept apart so that
  // the defined ones come first in the table.
  std::vector<CustomField> m_undefined;
};

void ProjectXmlParse::AddCustomField(long field, std::string standardName, std::string alias, bool defined) {
  if (m_project->FindCustomField(field) != nullptr) return;
  for (const CustomField& custom : m_undefined) {
    if (custom.field != field) continue;
    if (!defined) return;
    // Defined after its first use: the definition names it.
    std::erase_if(m_undefined, [field](const CustomField& c) { return c.field == field; });
    break;
  }
  if (m_project->customFields.size() + m_undefined.size() >= m_limits.maxCustomFields)
    Fail("more than " + std::to_string(m_limits.maxCustomFields) + " custom fields");
  CustomField custom{field, std::move(standardName), std::move(alias)};
  (defined ? m_project->customFields : m_undefined).push_back(std::move(custom));
}

void ProjectXmlParse::Start(XmlPlace place) {
  m_text.clear();
  switch (place) {
    case XmlPlace::Task:
      m_task = Task{};
      m_taskId.clear();
      m_taskDuration.reset();
      break;
    case XmlPlace::TaskCustom:
    case XmlPlace::Definition:
      m_customField.clear();
      m_customValue.clear();
      m_definitionName.clear();
      m_definitionAlias.clear();
      break;
    default:
      break;
  }
}

void ProjectXmlParse::End(XmlPlace place) {
  switch (place) {
    case XmlPlace::MinutesPerDay:
      if (auto minutes = XmlNumber(m_text); minutes && *minutes > 0 && *minutes <= 24 * 60)
        m_minutesPerDay = static_cast<int>(*minutes);
      break;
    case XmlPlace::TaskId: m_taskId = XmlTrimmed(m_text); break;
    case XmlPlace::TaskName: m_task.Set(kTaskName, Text()); break;
    case XmlPlace::TaskNotes: m_task.Set(kTaskNotes, Text()); break;
    case XmlPlace::TaskStart:
    case XmlPlace::TaskFinish:
      // A date that does not read as one is no value.
      if (auto date = IsoDateText(m_text)) m_task.Set(place == XmlPlace::TaskStart ? kTaskStart : kTaskFinish, *date);
      break;
    case XmlPlace::TaskDuration: m_taskDuration = Text(); break;
    case XmlPlace::TaskMilestone: m_task.milestone = XmlTrue(m_text); break;
    case XmlPlace::TaskIsNull: m_task.blank = XmlTrue(m_text); break;
    case XmlPlace::TaskCustomField:
    case XmlPlace::DefinitionField: m_customField = XmlTrimmed(m_text); break;
    case XmlPlace::TaskCustomValue: m_customValue = Text(); break;
    case XmlPlace::DefinitionName: m_definitionName = XmlTrimmed(m_text); break;
    case XmlPlace::DefinitionAlias: m_definitionAlias = XmlTrimmed(m_text); break;
    case XmlPlace::TaskCustom:
      if (auto field = XmlNumber(m_customField); field && IsTaskFieldConstant(*field) &&
                                                  StandardTaskFieldName(*field) == nullptr) {
        AddCustomField(*field, "Field " + std::to_string(*field), "", false);
        m_task.Set(*field, std::move(m_customValue));
      }
      break;
    case XmlPlace::Definition:
      if (auto field = XmlNumber(m_customField); field && IsTaskFieldConstant(*field) &&
                                                  StandardTaskFieldName(*field) == nullptr) {
        std::string standard = m_definitionName.empty() ? "Field " + std::to_string(*field) : m_definitionName;
        AddCustomField(*field, std::move(standard), m_definitionAlias, true);
      }
      break;
    case XmlPlace::Task:
      // The project's own summary line is no task of the task sheet.
      if (m_taskId == "0") break;
      if (m_project->tasks.size() >= m_limits.maxTasks)
        Fail("more than " + std::to_string(m_limits.maxTasks) + " tasks");
      if (m_task.blank) m_task.values.clear();
      m_durations.push_back(m_task.blank ? std::nullopt : std::move(m_taskDuration));
      m_project->tasks.push_back(std::move(m_task));
      m_task = Task{};
      break;
    default:
      break;
  }
  m_text.clear();
}

void ProjectXmlParse::Run(xmlTextReaderPtr reader) {
  int got;
  while ((got = xmlTextReaderRead(reader)) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    switch (type) {
      case XML_READER_TYPE_DOCUMENT_TYPE:
        Fail("the file declares a document type, which project files never do; it is not read");
      case XML_READER_TYPE_ENTITY_REFERENCE:
      case XML_READER_TYPE_ENTITY:
        Fail("the file uses entities, which project files never do; it is not read");
      case XML_READER_TYPE_ELEMENT: {
        const int depth = xmlTextReaderDepth(reader);
        if (depth > m_limits.maxDepth)
          Fail("elements are nested more than " + std::to_string(m_limits.maxDepth) + " deep");
        const xmlChar* local = xmlTextReaderConstLocalName(reader);
        const char* name = local ? reinterpret_cast<const char*>(local) : "";
        XmlPlace place = XmlPlace::Other;
        if (m_open.empty()) {
          if (m_sawRoot) Fail("more than one root element");
          m_sawRoot = true;
          if (std::strcmp(name, "Project") != 0)
            Fail(std::string("not a project XML file: its root element is <") + name + ">, not <Project>");
          place = XmlPlace::Project;
        } else {
          place = XmlChildPlace(m_open.back(), name);
          // Text inside an element within a kept value is not the value's.
          if (XmlPlaceKeepsText(m_open.back())) place = XmlPlace::Other;
        }
        Start(place);
        if (xmlTextReaderIsEmptyElement(reader)) {
          End(place);
        } else {
          m_open.push_back(place);
        }
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        if (!m_open.empty()) {
          const XmlPlace place = m_open.back();
          m_open.pop_back();
          End(place);
        }
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        if (!m_open.empty() && XmlPlaceKeepsText(m_open.back())) {
          const xmlChar* value = xmlTextReaderConstValue(reader);
          if (value == nullptr) break;
          const std::size_t length = std::strlen(reinterpret_cast<const char*>(value));
          if (m_text.size() + length > m_limits.maxValueBytes)
            Fail("a value is longer than " + std::to_string(m_limits.maxValueBytes) + " bytes");
          m_text.append(reinterpret_cast<const char*>(value), length);
        }
        break;
      default:
        break;
    }
  }
  if (got < 0) Fail("not a readable XML file (" + (m_xmlError.empty() ? std::string("malformed XML") : m_xmlError) + ")");
  if (!m_sawRoot) Fail("not a project XML file: it holds no element");
}

std::unique_ptr<Project> ProjectXmlParse::Finish() {
  for (CustomField& custom : m_undefined) m_project->customFields.push_back(std::move(custom));
  for (std::size_t i = 0; i < m_project->tasks.size(); ++i) {
    if (!m_durations[i]) continue;
    if (auto minutes = DurationMinutes(*m_durations[i], m_minutesPerDay))
      m_project->tasks[i].Set(kTaskDuration, DurationWords(*minutes, m_minutesPerDay));
  }
  Table entry{"Entry", {}};
  for (long field : {kTaskName, kTaskDuration, kTaskStart, kTaskFinish, kTaskNotes})
    entry.fields.push_back(TableField{field, ""});
  for (const CustomField& custom : m_project->customFields) entry.fields.push_back(TableField{custom.field, ""});
  m_project->taskTables.push_back(std::move(entry));
  return std::move(m_project);
}

// No file is ever loaded on the parser's behalf: not a document type, not
// an external entity.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void QuietXmlError(void*, const char*, ...) {}

constexpr int kProjectXmlOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// One parse at a time: the entity loader is the process's.
std::mutex g_projectXmlLock;

template <class MakeReader>
std::unique_ptr<Project> ParseProjectXml(const std::string& name, const ProjectReadLimits& limits, MakeReader make) {
  std::lock_guard<std::mutex> lock(g_projectXmlLock);
  xmlInitParser();
  ProjectXmlParse parse(name, limits);
  // While the file is read, libxml2 loads nothing on its own and says
  // nothing on standard error (a program's reason for failing goes
  // there): its errors, also those of the input's decoding, come here.
  const xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
  const xmlGenericErrorFunc generic = xmlGenericError;
  void* const genericContext = xmlGenericErrorContext;
  const xmlStructuredErrorFunc structured = xmlStructuredError;
  void* const structuredContext = xmlStructuredErrorContext;
  xmlSetExternalEntityLoader(RefuseExternalEntity);
  xmlSetGenericErrorFunc(nullptr, &QuietXmlError);
  xmlSetStructuredErrorFunc(&parse, &ProjectXmlParse::OnError);
  struct Restore {
    xmlExternalEntityLoader loader;
    xmlGenericErrorFunc generic;
    void* genericContext;
    xmlStructuredErrorFunc structured;
    void* structuredContext;
    ~Restore() {
      xmlSetExternalEntityLoader(loader);
      xmlSetGenericErrorFunc(genericContext, generic);
      xmlSetStructuredErrorFunc(structuredContext, structured);
    }
  } restore{loader, generic, genericContext, structured, structuredContext};
  xmlTextReaderPtr reader = make();
  if (reader == nullptr) throw ProjectError(name + ": the XML reader could not be set up");
  struct Free {
    xmlTextReaderPtr reader;
    ~Free() { xmlFreeTextReader(reader); }
  } free{reader};
  xmlTextReaderSetStructuredErrorHandler(reader, &ProjectXmlParse::OnError, &parse);
  parse.Run(reader);
  return parse.Finish();
}

// Reads the file for libxml2, never more than the limit.
struct ProjectFileInput {
  int fd;
  std::uint64_t left;
  bool tooLong = false;
};

int ReadProjectFileInput(void* context, char* buffer, int length) {
  auto* input = static_cast<ProjectFileInput*>(context);
  if (length <= 0) return 0;
  for (;;) {
    const ssize_t got = ::read(input->fd, buffer, static_cast<std::size_t>(length));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (static_cast<std::uint64_t>(got) > input->left) {
      input->tooLong = true;
      return -1;
    }
    input->left -= static_cast<std::uint64_t>(got);
    return static_cast<int>(got);
  }
}

int CloseProjectFileInput(void*) { return 0; }

// Binary project files are the program's own; its XML exchange format is
// the route by which their tasks reach us.
std::string BinaryProjectMessage(const std::string& name) {
  return name + ": this is a binary project file, which cannot be read here. Save it as XML in the project "
                "program (File > Save As, type \"XML Format\") and import the .xml file.";
}

std::string ProjectSizeText(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

bool IsBinaryProjectFile(std::string_view head) {
  static constexpr char kCompoundDocument[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  return head.size() >= 8 && head.substr(0, 8) == std::string_view(kCompoundDocument, 8);
}

std::unique_ptr<Project> ReadProjectXml(std::string_view bytes, const std::string& name,
                                        const ProjectReadLimits& limits) {
  if (bytes.empty()) throw ProjectError(name + ": the file is empty");
  if (IsBinaryProjectFile(bytes))
    throw ProjectError(BinaryProjectMessage(name));
  if (bytes.size() > limits.maxFileBytes || bytes.size() > static_cast<std::size_t>(INT_MAX))
    throw ProjectError(name + ": the file is larger than " + ProjectSizeText(limits.maxFileBytes));
  return ParseProjectXml(name, limits, [&] {
    return xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kProjectXmlOptions);
  });
}

std::unique_ptr<Project> ReadProjectFile(const std::string& path, const ProjectReadLimits& limits) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ProjectError(path + ": " + std::strerror(errno));
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw ProjectError(path + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw ProjectError(path + ": not a file");
  if (info.st_size == 0) throw ProjectError(path + ": the file is empty");
  // The size is checked before a byte is read: a file that claims to be
  // huge is refused without reading it.
  if (static_cast<std::uint64_t>(info.st_size) > limits.maxFileBytes)
    throw ProjectError(path + ": the file is larger than " + ProjectSizeText(limits.maxFileBytes));
  char head[8] = {};
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got < 0) throw ProjectError(path + ": " + std::strerror(errno));
  if (IsBinaryProjectFile(std::string_view(head, static_cast<std::size_t>(got))))
    throw ProjectError(BinaryProjectMessage(path));
  ProjectFileInput input{fd, limits.maxFileBytes};
  try {
    return ParseProjectXml(path, limits, [&] {
      return xmlReaderForIO(&ReadProjectFileInput, &CloseProjectFileInput, &input, nullptr, nullptr,
                            kProjectXmlOptions);
    });
  } catch (const ProjectError&) {
    if (input.tooLong) throw ProjectError(path + ": the file is larger than " + ProjectSizeText(limits.maxFileBytes));
    throw;
  }
}

}  // namespace kvn::project
