/*
 * Builds a flat list of dated events from the bytes of a genealogy file. The bytes are checked for
 * size, decoded to UTF-8 and parsed into a tree of lines; then the top-level records are walked
 * once, and each person or family line whose tag is in the tables goes to the collector. The
 * collector writes straight into the caller's result, counting events without a usable date
 * instead of listing them. Lines are addressed by index, and an index at or beyond the tree's size
 * means that nothing was found, so lookups are compared with the size before use.
 */
#include "platform/genealogy/GedcomEvents.h"

#include <array>

#include "platform/genealogy/GedcomCharset.h"
#include "platform/genealogy/GedcomTree.h"

namespace kvn::gedcom {

namespace {

// Both texts are views of string literals, so a name handed out by KindName stays valid for the
// whole run.
struct EventKind {
  std::string_view tag;
  std::string_view name;
};

// The events and attributes of a person (GEDCOM 5.5.1), by tag.
constexpr std::array<EventKind, 41> kPersonEvents = {{
    {"BIRT", "Birth"}, {"CHR", "Christening"}, {"DEAT", "Death"}, {"BURI", "Burial"}, {"CREM", "Cremation"},
    {"ADOP", "Adoption"}, {"BAPM", "Baptism"}, {"BARM", "Bar mitzvah"}, {"BASM", "Bat mitzvah"},
    {"BLES", "Blessing"}, {"CHRA", "Adult christening"}, {"CONF", "Confirmation"}, {"FCOM", "First communion"},
    {"ORDN", "Ordination"}, {"NATU", "Naturalization"}, {"EMIG", "Emigration"}, {"IMMI", "Immigration"},
    {"CENS", "Census"}, {"PROB", "Probate"}, {"WILL", "Will"}, {"GRAD", "Graduation"}, {"RETI", "Retirement"},
    {"EVEN", "Event"}, {"BAPL", "LDS baptism"}, {"CONL", "LDS confirmation"}, {"ENDL", "LDS endowment"},
    {"SLGC", "LDS sealing to parents"}, {"CAST", "Caste"}, {"DSCR", "Physical description"},
    {"EDUC", "Education"}, {"IDNO", "Identification number"}, {"NATI", "Nationality"},
    {"NCHI", "Number of children"}, {"NMR", "Number of marriages"}, {"OCCU", "Occupation"},
    {"PROP", "Property"}, {"RELI", "Religion"}, {"RESI", "Residence"}, {"SSN", "Social security number"},
    {"TITL", "Title"}, {"FACT", "Fact"},
}};

// The events of a family, by tag.
constexpr std::array<EventKind, 14> kFamilyEvents = {{
    {"ANUL", "Annulment"}, {"CENS", "Census"}, {"DIV", "Divorce"}, {"DIVF", "Divorce filed"},
    {"ENGA", "Engagement"}, {"MARB", "Marriage banns"}, {"MARC", "Marriage contract"}, {"MARR", "Marriage"},
    {"MARL", "Marriage licence"}, {"MARS", "Marriage settlement"}, {"RESI", "Residence"}, {"EVEN", "Event"},
    {"NCHI", "Number of children"}, {"SLGS", "LDS sealing to spouse"},
}};

// An empty result means the tag is not an event of this kind of record; ReadGedcom uses it to pass
// over lines such as NAME or HUSB.
template <std::size_t N>
std::string_view KindName(const std::array<EventKind, N>& kinds, std::string_view tag) {
  for (const EventKind& k : kinds)
    if (k.tag == tag) return k.name;
  return {};
}

// The result is a view into the argument. Where that is a temporary string, the view must be
// copied within the same expression, as the callers here do.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A value as the user reads it: "@@" stands for one "@".
std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Skips the second sign of a pair, so "a@@b" becomes "a@b" while a single "@" is kept. Running
    // it twice over one text would shorten a genuine double sign.
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') ++i;
  }
  return out;
}

// Empty parts add no separator, which lets callers pass on missing names, notes or pages without
// testing for them.
void AppendPart(std::string& text, std::string_view part, std::string_view separator) {
  if (part.empty()) return;
  if (!text.empty()) text += separator;
  text += part;
}

class EventCollector {
 public:
  EventCollector(const GedcomTree& tree, GedcomReading& out) : m_tree(tree), m_out(out) {}

  // An empty result means there is no such record, while "Unknown" means the person exists but has
  // no readable name. A family therefore leaves out a partner whose record is missing but still
  // mentions an unnamed one.
  std::string NameOfPerson(std::size_t record) const {
    if (record >= m_tree.size()) return {};
    const std::size_t name = m_tree.Child(record, "NAME");
    std::string shown = name < m_tree.size() ? PersonName(m_tree.Text(name)) : std::string();
    return shown.empty() ? std::string("Unknown") : shown;
  }

  std::string NameOfPointer(std::string_view value) const {
    const std::string_view xref = PointerOf(value);
    return xref.empty() ? std::string() : NameOfPerson(m_tree.Record(xref));
  }

  // Adds the event of line `line`; sets full instead once the list holds
  // limit events.
  void Add(std::size_t line, std::string_view kind, const std::string& who, bool& full, std::size_t limit) {
    GenealogyEvent event;
    const std::size_t dateLine = m_tree.Child(line, "DATE");
    const GedcomDate date =
        dateLine < m_tree.size() ? ParseGedcomDate(m_tree[dateLine].value) : GedcomDate{};
    // Undated events are counted before the limit is tested, so they never use up room or set
    // full.
    if (!Place(date, event)) {
      ++m_out.undated;
      return;
    }
    // Exactly limit events fit; full is raised by the next dated one.
    if (m_out.events.size() >= limit) {
      full = true;
      return;
    }
    std::string what(kind);
    const std::size_t type = m_tree.Child(line, "TYPE");
    // EVEN and FACT are generic, so their TYPE supplies the wording of the name. The category
    // below keeps the table's name, so such events still group together.
    if ((m_tree[line].tag == "EVEN" || m_tree[line].tag == "FACT") && type < m_tree.size()) {
      const std::string t = Unescaped(Trim(m_tree.Text(type)));
      if (!t.empty()) what = t;
    }
    event.name = what + " of " + who;
    const std::string value = Unescaped(Trim(m_tree.Text(line)));
    // An occupation with the value "weaver" reads "Occupation of Ann Lee: weaver". A bare "Y" only
    // says that the event took place, and a pointer means nothing to a reader, so neither is
    // shown.
    if (!value.empty() && value != "Y" && PointerOf(value).empty()) event.name += ": " + value;
    event.category = std::string(kind);
    // A date that is not one day as written, or that was converted from
    // another calendar, keeps its text in the notes.
    if (date.form != GedcomDate::Form::Exact || date.converted)
      event.notes = "Date: " + Unescaped(Trim(m_tree[dateLine].value));
    // The first place that is not blank wins, while notes and sources accumulate in file order.
    // Notes follow the date text set above, so that text has to be written first.
    m_tree.ForEachChild(line, [&](std::size_t c) {
      const std::string_view tag = m_tree[c].tag;
      if (tag == "PLAC" && event.place.empty()) {
        event.place = Unescaped(Trim(m_tree.Text(c)));
      } else if (tag == "NOTE") {
        AppendPart(event.notes, Unescaped(Trim(NoteText(c))), "\r\n\r\n");
      } else if (tag == "SOUR") {
        AppendPart(event.source, Unescaped(Trim(SourceText(c))), "; ");
      }
    });
    m_out.events.push_back(std::move(event));
  }

 private:
  // Where the event stands: its date, a bound or a range's or period's
  // first date is its start; a range or period with both dates ends at the
  // second.
  static bool Place(const GedcomDate& date, GenealogyEvent& event) {
    using Form = GedcomDate::Form;
    event.approximate = date.approximate;
    if (date.form == Form::None) return false;
    // A date known only as a bound (BEF, TO) puts the event at the bound;
    // its notes say that it is one.
    event.start = date.first;
    // In the other forms second was never read, so end is left untouched.
    if (date.form == Form::Between || date.form == Form::FromTo) event.end = date.second;
    return true;
  }

  std::string NoteText(std::size_t line) const {
    const std::string_view xref = PointerOf(m_tree[line].value);
    if (xref.empty()) return m_tree.Text(line);
    const std::size_t record = m_tree.Record(xref);
    // A pointer to a record that does not exist yields an empty note, which AppendPart then drops.
    return record < m_tree.size() ? m_tree.Text(record) : std::string();
  }

  std::string SourceText(std::size_t line) const {
    const std::string_view xref = PointerOf(m_tree[line].value);
    std::string text;
    if (xref.empty()) {
      text = m_tree.Text(line);
    } else if (const std::size_t record = m_tree.Record(xref); record < m_tree.size()) {
      // The first of title, abbreviation and author that is not blank names the source; the
      // record's own text is the last resort.
      for (std::string_view tag : {"TITL", "ABBR", "AUTH"}) {
        const std::size_t c = m_tree.Child(record, tag);
        if (c < m_tree.size()) {
          text = std::string(Trim(m_tree.Text(c)));
          if (!text.empty()) break;
        }
      }
      if (text.empty()) text = std::string(Trim(m_tree.Text(record)));
    }
    // The page is taken from the citing line, not from the shared source record, since it differs
    // between citations. If the source has no text, the page stands alone.
    const std::size_t page = m_tree.Child(line, "PAGE");
    if (page < m_tree.size()) AppendPart(text, Trim(m_tree.Text(page)), ", ");
    return text;
  }

  // Both are references, so the tree and the reading must outlive the collector.
  const GedcomTree& m_tree;
  GedcomReading& m_out;
};

}  // namespace

// Slashes around the surname count as blanks, and a run of blanks becomes one space, written only
// when another character follows. "Ann /Lee/" thus gives "Ann Lee" with nothing left at either
// end.
std::string PersonName(std::string_view nameValue) {
  std::string out;
  bool blank = false;
  for (char c : nameValue) {
    if (c == '/' || c == ' ' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return Unescaped(out);
}

bool ReadGedcom(std::string_view bytes, GedcomReading& out, std::string& error, const GedcomLimits& limits) {
  // Whatever the caller had in out is gone from here on, even when the reading fails.
  out = GedcomReading{};
  if (bytes.size() > limits.maxBytes) {
    error = "the file is larger than the " + std::to_string(limits.maxBytes >> 20) + " MB a genealogy file may have";
    return false;
  }
  std::string text;
  if (!DecodeGedcomText(bytes, text, error)) return false;
  GedcomTree tree;
  if (!tree.Parse(std::move(text), error)) return false;
  out.skippedLines = tree.SkippedLines();
  EventCollector collect(tree, out);
  // The submitter is reached through the pointer in the first record; a missing link at any step
  // just leaves the name empty.
  const std::size_t submitter = tree.Child(0, "SUBM");
  if (submitter < tree.size()) {
    const std::size_t record = tree.Record(PointerOf(tree[submitter].value));
    const std::size_t name = record < tree.size() ? tree.Child(record, "NAME") : tree.size();
    if (name < tree.size()) out.submitter = std::string(Trim(tree.Text(name)));
  }
  bool full = false;
  // Jumps from one record to the index behind its last subordinate line, so only top-level records
  // are seen. The end of a record must lie beyond its start, or the loop would not finish.
  for (std::size_t r = 0; r < tree.size() && !full; r = tree[r].end) {
    const std::string_view tag = tree[r].tag;
    if (tag == "INDI") {
      const std::string who = collect.NameOfPerson(r);
      tree.ForEachChild(r, [&](std::size_t c) {
        const std::string_view kind = KindName(kPersonEvents, tree[c].tag);
        // The outer loop notices full only between records, so the remaining children of the
        // current one are passed over here.
        if (!full && !kind.empty()) collect.Add(c, kind, who, full, limits.maxEvents);
      });
    } else if (tag == "FAM") {
      std::string who;
      // The husband comes first whatever the order of the lines in the file, giving names such as
      // "Marriage of A and B".
      for (std::string_view partner : {"HUSB", "WIFE"}) {
        const std::size_t p = tree.Child(r, partner);
        if (p < tree.size()) AppendPart(who, collect.NameOfPointer(tree[p].value), " and ");
      }
      if (who.empty()) who = "Unknown";
      tree.ForEachChild(r, [&](std::size_t c) {
        const std::string_view kind = KindName(kFamilyEvents, tree[c].tag);
        if (!full && !kind.empty()) collect.Add(c, kind, who, full, limits.maxEvents);
      });
    }
  }
  // Too many events fail the whole import: the list is emptied so that the caller cannot take a
  // part of the file for all of it.
  if (full) {
    error = "the file holds more than the " + std::to_string(limits.maxEvents) + " events one import can take";
    out.events.clear();
    return false;
  }
  return true;
}

}  // namespace kvn::gedcom
