#pragma once
// Font state commands: each sets one field of the canvas state's font
// description, from which text is drawn. Sizes are points, converted to
// whole screen pixels and divided by the canvas's aspect; angles degrees,
// stored in tenths.
#include <string>

#include "Penrune/VectorCommand.h"

namespace Penrune {

// A face name of at most 31 bytes, cut at a character boundary.
class SetFontFace : public VectorCommand {
 public:
  SetFontFace() = default;
  explicit SetFontFace(const char* face);
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontFace>(m_face.c_str()); }
  std::string commandNameAsStr() const override { return "SetFontFace"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual std::string getValue() const { return m_face; }

 private:
  std::string m_face;
};

// Character height: the font's height becomes −(whole pixels / AspectY).
class SetFontHeight : public VectorCommand, public VectorScalableCommand {
 public:
  SetFontHeight() = default;
  explicit SetFontHeight(double points) : m_value(points) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontHeight>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontHeight"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }
  void scale(double, double sy) override { m_value *= sy; }
  VectorScalableCommand* asScalable() override { return this; }

 private:
  double m_value = 0;
};

// Average character width: whole pixels / AspectX.
class SetFontWidth : public VectorCommand, public VectorScalableCommand {
 public:
  SetFontWidth() = default;
  explicit SetFontWidth(double points) : m_value(points) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontWidth>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontWidth"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }
  void scale(double sx, double) override { m_value *= sx; }
  VectorScalableCommand* asScalable() override { return this; }

 private:
  double m_value = 0;
};

// Weight 0..1000 (0 lets the system choose); the value constructor and the
// text form keep the remainder of the value divided by 1001.
class SetFontWeight : public VectorCommand {
 public:
  SetFontWeight() = default;
  explicit SetFontWeight(double weight);
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override;
  std::string commandNameAsStr() const override { return "SetFontWeight"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }

 private:
  double m_value = 0;
};

// On/off font flags: on when the value is not 0. In the text form they are
// truth values, read back as 1 or 0.
class SetFontItalic : public VectorCommand {
 public:
  SetFontItalic() = default;
  explicit SetFontItalic(double on) : m_value(on) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontItalic>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontItalic"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }

 private:
  double m_value = 0;
};

class SetFontUnderline : public VectorCommand {
 public:
  SetFontUnderline() = default;
  explicit SetFontUnderline(double on) : m_value(on) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontUnderline>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontUnderline"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }

 private:
  double m_value = 0;
};

class SetFontStrikeOut : public VectorCommand {
 public:
  SetFontStrikeOut() = default;
  explicit SetFontStrikeOut(double on) : m_value(on) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontStrikeOut>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontStrikeOut"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }

 private:
  double m_value = 0;
};

// Angle of the text line, degrees.
class SetFontEscapement : public VectorCommand {
 public:
  SetFontEscapement() = default;
  explicit SetFontEscapement(double degrees) : m_value(degrees) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontEscapement>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontEscapement"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }

 private:
  double m_value = 0;
};

// Angle of each character, degrees.
class SetFontOrientation : public VectorCommand {
 public:
  SetFontOrientation() = default;
  explicit SetFontOrientation(double degrees) : m_value(degrees) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontOrientation>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontOrientation"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  virtual double getValue() const { return m_value; }

 private:
  double m_value = 0;
};

class SetFontPitchAndFamily : public VectorCommand {
 public:
  SetFontPitchAndFamily() = default;
  explicit SetFontPitchAndFamily(unsigned char value) : m_value(value) {}
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetFontPitchAndFamily>(m_value); }
  std::string commandNameAsStr() const override { return "SetFontPitchAndFamily"; }
  void paramsAsStr(ParamList& out) const override;
  // The leading integer of the text (0 when there is none), low 8 bits.
  int paramsFromStr(const ParamMap& params) override;
  // The byte as a decimal number.
  virtual std::string getValue() const { return std::to_string(unsigned(m_value)); }

 private:
  unsigned char m_value = 0;
};

}  // namespace Penrune
