#pragma once
// One CSS declaration of a text style, made from the vector command that
// sets that part of the style (colour, face, height, italic, weight,
// underline or strike-out).
#include <memory>
#include <string>

#include "Penrune/VectorCommand.h"

namespace Pagefern {

class CSSProperty {
 public:
  explicit CSSProperty(Penrune::VectorCommandPtr command) : m_command(std::move(command)) {}
  virtual ~CSSProperty() = default;
  CSSProperty(const CSSProperty&) = delete;
  CSSProperty& operator=(const CSSProperty&) = delete;

  virtual std::string getName() const = 0;
  // The whole declaration: name, ": ", value, ";".
  std::string getText() const { return m_text; }
  // Byte-wise order of the names: negative, zero or positive.
  int compareName(const CSSProperty& other) const { return getName().compare(other.getName()); }
  const Penrune::VectorCommandPtr& getCommand() const { return m_command; }

 protected:
  // Fills the text from the command; each concrete constructor calls it.
  virtual void buildText() = 0;
  std::string m_text;

 private:
  Penrune::VectorCommandPtr m_command;
};

class CSSColor final : public CSSProperty {
 public:
  explicit CSSColor(Penrune::VectorCommandPtr c) : CSSProperty(std::move(c)) { buildText(); }
  std::string getName() const override { return "color"; }

 protected:
  void buildText() override;
};

class CSSFontFamily final : public CSSProperty {
 public:
  explicit CSSFontFamily(Penrune::VectorCommandPtr c) : CSSProperty(std::move(c)) { buildText(); }
  std::string getName() const override { return "font-family"; }

 protected:
  void buildText() override;
};

class CSSFontSize final : public CSSProperty {
 public:
  explicit CSSFontSize(Penrune::VectorCommandPtr c) : CSSProperty(std::move(c)) { buildText(); }
  std::string getName() const override { return "font-size"; }

 protected:
  void buildText() override;
};

class CSSFontStyle final : public CSSProperty {
 public:
  explicit CSSFontStyle(Penrune::VectorCommandPtr c) : CSSProperty(std::move(c)) { buildText(); }
  std::string getName() const override { return "font-style"; }

 protected:
  void buildText() override;
};

class CSSFontWeight final : public CSSProperty {
 public:
  explicit CSSFontWeight(Penrune::VectorCommandPtr c) : CSSProperty(std::move(c)) { buildText(); }
  std::string getName() const override { return "font-weight"; }

 protected:
  void buildText() override;
};

// Made from underline or strike-out; the flag tells which.
class CSSTextDecoration final : public CSSProperty {
 public:
  CSSTextDecoration(Penrune::VectorCommandPtr c, bool underline) : CSSProperty(std::move(c)), m_underline(underline) {
    buildText();
  }
  std::string getName() const override { return "text-decoration"; }
  bool isUnderline() const { return m_underline; }

 protected:
  void buildText() override;

 private:
  bool m_underline;
};

class CSSPropertyFactory {
 public:
  // The property the command's class makes, or null for any other command.
  static std::unique_ptr<CSSProperty> create(const Penrune::VectorCommandPtr& command);
};

}  // namespace Pagefern
