/*
 * Turns the program's arguments into options and tokens, and such tokens into the field table.
 * ParseWizardArguments stops at the first argument that is not an option and keeps the rest as
 * tokens; ReadFieldTable takes a list of that shape. Both read the field count from token 0
 * through ReadLeadingNumber.
 */
#include "Gathermere/core/WizardCommandLine.h"

#include "Gathermere/core/DelimitedCells.h"
#include "kvnlib/exchange/FieldTitleText.h"

namespace gathermere {

std::string FieldTable::NameOf(int id) const {
  const auto it = names.find(id);
  return it == names.end() ? std::string() : it->second;
}

std::vector<std::string> SplitCommandText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::vector<std::string> cells;
  if (text.empty()) return cells;
  DelimitedCellSplitter(' ').Split(text, cells);
  std::erase_if(cells, [](const std::string& cell) { return cell.empty(); });
  return cells;
}

long ReadLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  // Eighteen digits stay below 10^18, so the value cannot overflow a long of 64 bits.
  for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 18; ++i, ++digits)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

FieldTable ReadFieldTable(const std::vector<std::string>& tokens) {
  FieldTable table;
  if (tokens.empty()) return table;
  const long count = ReadLeadingNumber(tokens[0]);
  for (long i = 1; i <= count && static_cast<std::size_t>(i) < tokens.size(); ++i) {
    const std::string& token = tokens[static_cast<std::size_t>(i)];
    const std::size_t colon = token.find(':');
    // At most nine digits may stand before the colon, so the largest id, 999999999, still fits the
    // int key. ":x" and "14:" are skipped as well.
    if (colon == std::string::npos || colon == 0 || colon > 9 || colon + 1 == token.size()) continue;
    const std::string_view id(token.data(), colon);
    if (id.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const std::string name = kvn::UnescapeFieldTitleName(std::string_view(token).substr(colon + 1));
    if (name.empty()) continue;
    table.names[static_cast<int>(ReadLeadingNumber(id))] = name;
  }
  if (const auto it = table.names.find(9); it != table.names.end()) table.categoryName = it->second;
  return table;
}

bool ParseWizardArguments(const std::vector<std::string>& args, WizardArguments& out, std::string& reason) {
  out = WizardArguments{};
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg != "--result" && arg != "--source") {
      if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
        reason = "unknown option " + arg;
        return false;
      }
      break;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      reason = "the option " + arg + " needs a file";
      return false;
    }
    (arg == "--result" ? out.resultPath : out.sourcePath) = args[++i];
  }
  out.tokens.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  // The older single text "2 4:Event 5:Place" becomes three tokens here. With several arguments
  // nothing is split, so a blank inside "4:My event" stays in the name.
  if (out.tokens.size() == 1 && out.tokens[0].find_first_of(" \"") != std::string::npos)
    out.tokens = SplitCommandText(out.tokens[0]);
  if (out.resultPath.empty()) {
    reason = "no result file was named (--result PATH)";
    return false;
  }
  // An empty token list is accepted and gives an empty table later; "0" and "abc" both read as 0
  // and are refused.
  if (!out.tokens.empty() && ReadLeadingNumber(out.tokens[0]) < 1) {
    reason = "the first argument must be the number of fields, a positive number, not \"" + out.tokens[0] + "\"";
    return false;
  }
  return true;
}

}  // namespace gathermere
