/*
 * Plays colour commands into a canvas's colour list and handles their parameters and arithmetic.
 * The command classes differ in the channels they store, but they all turn them into bytes with
 * ChannelByte and play through one shared helper. Stored channels are not limited when set; the
 * limit to a byte comes only when a colour is made. The CMYK class does its arithmetic in RGB and
 * converts back.
 */
#include "Penrune/ColorCommands.h"

#include <algorithm>
#include <cmath>

#include "Penrune/VectorCanvas.h"

namespace Penrune {

using kvn::gdi::Color;

unsigned char ChannelByte(double v) {
  const double scaled = std::trunc(v * 255.0);
  // Written as a negated test so that NaN also ends here, before a cast that would be undefined
  // for it. 0.5 scales to 127.5 and gives 127.
  if (!(scaled > 0)) return 0;
  return scaled >= 255 ? 255 : static_cast<unsigned char>(scaled);
}

namespace {

void playColor(VectorCommand* self, VectorCanvas* canvas, Color c) {
  if (!canvas) return;
  VectorCommand* prev = canvas->previous_cmd();
  // Having no previous command also starts a new list; only an unbroken run of one type adds up.
  if (!prev || prev->type() != self->type()) canvas->clearColors();
  canvas->pushColor(c);
}

}  // namespace

// For 0x0080FF red is 255 / 255 = 1, green 128 / 255 = about 0.502 and blue 0.
SetRGB::SetRGB(unsigned long c)
    : m_red((c & 255) / 255.0), m_green(((c >> 8) & 255) / 255.0), m_blue(((c >> 16) & 255) / 255.0) {}

int SetRGB::applyToCanvas(VectorCanvas* canvas) {
  playColor(this, canvas, Color(255, ChannelByte(m_red), ChannelByte(m_green), ChannelByte(m_blue)));
  return 0;
}

void SetRGB::paramsAsStr(ParamList& out) const {
  writeNumberParams(out, {{"r", m_red}, {"g", m_green}, {"b", m_blue}});
}

int SetRGB::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"r", &m_red}, {"g", &m_green}, {"b", &m_blue}});
}

// Results may leave 0..1: 0.8 doubled is 1.6, which plays as 255, and halving it gives 0.8 again.
SetRGB& SetRGB::operator*=(double x) {
  m_red *= x, m_green *= x, m_blue *= x;
  return *this;
}

SetRGB& SetRGB::operator+=(double x) {
  m_red += x, m_green += x, m_blue += x;
  return *this;
}

unsigned long SetRGB::getValue() const {
  return ChannelByte(m_red) + ChannelByte(m_green) * 256ul + ChannelByte(m_blue) * 65536ul;
}

int SetARGB::applyToCanvas(VectorCanvas* canvas) {
  playColor(this, canvas,
            Color(ChannelByte(m_alpha), ChannelByte(m_red), ChannelByte(m_green), ChannelByte(m_blue)));
  return 0;
}

void SetARGB::paramsAsStr(ParamList& out) const {
  writeNumberParams(out, {{"a", m_alpha}, {"r", m_red}, {"g", m_green}, {"b", m_blue}});
}

int SetARGB::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"a", &m_alpha}, {"r", &m_red}, {"g", &m_green}, {"b", &m_blue}});
}

// Scaling and shifting leave alpha as it is.
SetARGB& SetARGB::operator*=(double x) {
  m_red *= x, m_green *= x, m_blue *= x;
  return *this;
}

SetARGB& SetARGB::operator+=(double x) {
  m_red += x, m_green += x, m_blue += x;
  return *this;
}

// Cyan 0.5 with black 0.2 gives 0.5 × 0.8 + 0.2 = 0.6 ink, so red is 0.4. The minimum keeps heavy
// ink from making the channel negative.
double SetCMYK::getRed() const { return 1 - std::min(1.0, m_cyan * (1 - m_black) + m_black); }
double SetCMYK::getGreen() const { return 1 - std::min(1.0, m_magenta * (1 - m_black) + m_black); }
double SetCMYK::getBlue() const { return 1 - std::min(1.0, m_yellow * (1 - m_black) + m_black); }

void SetCMYK::fromRGB(double r, double g, double b) {
  const double c = 1 - r, m = 1 - g, y = 1 - b;
  const double k = std::min({c, m, y});
  m_black = k;
  // Black takes the share common to all three inks: RGB 0.4, 0.8, 0.6 gives k = 0.2, cyan 0.5,
  // magenta 0 and yellow 0.25. Pure black has k = 1 and would divide by zero, so its inks are set
  // to 0.
  if (1 - k != 0) {
    m_cyan = (c - k) / (1 - k), m_magenta = (m - k) / (1 - k), m_yellow = (y - k) / (1 - k);
  } else {
    m_cyan = m_magenta = m_yellow = 0;
  }
}

SetCMYK& SetCMYK::operator*=(double x) {
  // The three channels are read before fromRGB overwrites the inks. Even x = 1 can change the
  // split: inks of 0.5 each without black come back as black 0.5 alone.
  fromRGB(getRed() * x, getGreen() * x, getBlue() * x);
  return *this;
}

SetCMYK& SetCMYK::operator+=(double x) {
  fromRGB(getRed() + x, getGreen() + x, getBlue() + x);
  return *this;
}

int SetCMYK::applyToCanvas(VectorCanvas* canvas) {
  playColor(this, canvas, Color(255, ChannelByte(getRed()), ChannelByte(getGreen()), ChannelByte(getBlue())));
  return 0;
}

void SetCMYK::paramsAsStr(ParamList& out) const {
  writeNumberParams(out, {{"c", m_cyan}, {"m", m_magenta}, {"y", m_yellow}, {"k", m_black}});
}

int SetCMYK::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"c", &m_cyan}, {"m", &m_magenta}, {"y", &m_yellow}, {"k", &m_black}});
}

}  // namespace Penrune
