#pragma once
// Colour commands. Playing one appends its colour to the canvas's colour
// list; a command of another class played just before starts a new list.
// Channels are fractions 0..1; a channel becomes a byte as the whole part of
// value × 255, held to 0..255.
#include "Penrune/VectorCommand.h"

namespace Penrune {

// The byte of a channel fraction (not a number gives 0).
unsigned char ChannelByte(double v);

class SetRGB : public VectorColorCommand {
 public:
  SetRGB() = default;
  SetRGB(double red, double green, double blue) : m_red(red), m_green(green), m_blue(blue) {}
  // From a Windows colour value (red in the low byte); the top byte is ignored.
  explicit SetRGB(unsigned long colorref);

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetRGB>(m_red, m_green, m_blue); }
  std::string commandNameAsStr() const override { return "SetRGB"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;

  SetRGB& operator*=(double x) override;
  SetRGB& operator+=(double x) override;
  double getRed() const override { return m_red; }
  double getGreen() const override { return m_green; }
  double getBlue() const override { return m_blue; }
  // The Windows colour value: red byte + green byte × 256 + blue byte × 65536.
  unsigned long getValue() const;

 private:
  double m_red = 0, m_green = 0, m_blue = 0;
};

class SetARGB : public VectorColorCommand {
 public:
  SetARGB() = default;
  SetARGB(double alpha, double red, double green, double blue)
      : m_alpha(alpha), m_red(red), m_green(green), m_blue(blue) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetARGB>(m_alpha, m_red, m_green, m_blue); }
  std::string commandNameAsStr() const override { return "SetARGB"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;

  SetARGB& operator*=(double x) override;
  SetARGB& operator+=(double x) override;
  double getRed() const override { return m_red; }
  double getGreen() const override { return m_green; }
  double getBlue() const override { return m_blue; }
  virtual double getAlpha() const { return m_alpha; }

 private:
  double m_alpha = 0, m_red = 0, m_green = 0, m_blue = 0;
};

// Plays as the opaque colour of its RGB conversion (default: white).
class SetCMYK : public VectorColorCommand {
 public:
  SetCMYK() = default;
  SetCMYK(double cyan, double magenta, double yellow, double black)
      : m_cyan(cyan), m_magenta(magenta), m_yellow(yellow), m_black(black) {}

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<SetCMYK>(m_cyan, m_magenta, m_yellow, m_black); }
  std::string commandNameAsStr() const override { return "SetCMYK"; }
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;

  // Through RGB: converted, changed, converted back.
  SetCMYK& operator*=(double x) override;
  SetCMYK& operator+=(double x) override;
  double getRed() const override;
  double getGreen() const override;
  double getBlue() const override;
  virtual double getCyan() const { return m_cyan; }
  virtual double getMagenta() const { return m_magenta; }
  virtual double getYellow() const { return m_yellow; }
  virtual double getBlack() const { return m_black; }

 private:
  void fromRGB(double r, double g, double b);
  double m_cyan = 0, m_magenta = 0, m_yellow = 0, m_black = 0;
};

}  // namespace Penrune
