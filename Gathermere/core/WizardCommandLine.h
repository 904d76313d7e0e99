#pragma once
// What the main program hands the wizard: the field table (field ids with
// the document's names for them) and the file the wizard writes its result
// to.
//
// The arguments are an argument list: options first ("--result PATH", the
// new file to write; "--source PATH", a source to open at once; "--" ends
// the options), then the number of fields N and N arguments of the form
// id, colon, name (the name escaped as in kvnlib/exchange/FieldTitleText.h).
// A single argument holding blanks or quotation marks is the older form of
// one command line text, split at blanks with quoted tokens (a doubled
// quotation mark inside one stands for one).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gathermere {

struct FieldTable {
  // Field id -> the document's name for it, in id order.
  std::map<int, std::string> names;
  // The name of field 9, or "Category" when the table has none.
  std::string categoryName = "Category";

  // The name of the id, or "" when the table has none.
  std::string NameOf(int id) const;
};

// The tokens of a command line text: split at blanks, quotation marks
// honoured; blanks at either end and empty tokens between blanks dropped.
std::vector<std::string> SplitCommandText(std::string_view text);

// A decimal number at the start of the text: leading blanks skipped, an
// optional sign, reading stops at the first other character; 0 without
// digits (and at most 18 digits are read).
long ReadLeadingNumber(std::string_view text);

// Tokens 1 to N (N read from token 0; only the tokens present are used).
// A token's id is the text before its first colon, its name the rest,
// unescaped; tokens without a colon, with an id that is not a decimal
// number, or with an empty name are skipped; a later token with the same
// id replaces the earlier name. Id 9 names the category field.
FieldTable ReadFieldTable(const std::vector<std::string>& tokens);

struct WizardArguments {
  std::string resultPath;
  std::string sourcePath;
  std::vector<std::string> tokens;
};

// Reads the arguments after the program's name. False with one line of
// reason when they cannot be used: an unknown option, an option without
// its value, no result file, or a first token that is not a positive
// number of fields.
bool ParseWizardArguments(const std::vector<std::string>& args, WizardArguments& out, std::string& reason);

}  // namespace gathermere
