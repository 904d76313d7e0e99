// Draws the pictures of the program's windows with the vector graphics
// library and writes them as PNG files into a folder (res/ of the source
// tree; the pictures there are made by this tool and committed):
//   kvnpictures FOLDER
// splash.png, KVNWelcomeScreen-Header.png, the welcome screen's four item
// pictures, about.png and the program's icon kvnpro.png with its sizes for
// the desktop (appicons/hicolor/NxN/apps/kvnpro.png).
//
// Each picture is a drawing in pixels at 96 per inch, painted twice, over
// white and over black; the difference of the two gives every pixel's
// opacity, so the pictures keep their transparent parts.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"

namespace {

// A drawing in the queue's text form, written in pixels.
class Sketch {
 public:
  Sketch(int width, int height) : m_w(width), m_h(height) {}

  int Width() const { return m_w; }
  int Height() const { return m_h; }

  Sketch& Colour(double r, double g, double b, double a = 1.0) {
    if (a >= 1.0)
      m_text << "SetRGB r " << r << " g " << g << " b " << b << "\n";
    else
      m_text << "SetARGB a " << a << " r " << r << " g " << g << " b " << b << "\n";
    return *this;
  }
  Sketch& Hex(unsigned rgb, double a = 1.0) {
    return Colour(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a);
  }
  Sketch& Move(double x, double y) {
    m_text << "MoveTo x " << In(x) << " y " << In(y) << "\n";
    return *this;
  }
  Sketch& Line(double x, double y) {
    m_text << "LineTo x " << In(x) << " y " << In(y) << "\n";
    return *this;
  }
  Sketch& Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    m_text << "CurveTo x1 " << In(x1) << " y1 " << In(y1) << " x2 " << In(x2) << " y2 " << In(y2) << " x3 " << In(x3)
           << " y3 " << In(y3) << "\n";
    return *this;
  }
  Sketch& Close() {
    m_text << "ClosePath\n";
    return *this;
  }
  Sketch& Rect(double x, double y, double w, double h) { return Move(x, y).Line(x + w, y).Line(x + w, y + h).Line(x, y + h).Close(); }
  Sketch& RoundRect(double x, double y, double w, double h, double r) {
    const double k = 0.5523 * r;
    Move(x + r, y).Line(x + w - r, y).Curve(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    Line(x + w, y + h - r).Curve(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    Line(x + r, y + h).Curve(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    Line(x, y + r).Curve(x, y + r - k, x + r - k, y, x + r, y);
    return Close();
  }
  Sketch& Circle(double cx, double cy, double r) {
    const double k = 0.5523 * r;
    Move(cx + r, cy).Curve(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    Curve(cx - k, cy + r, cx - r, cy + k, cx - r, cy).Curve(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    return Curve(cx + k, cy - r, cx + r, cy - k, cx + r, cy).Close();
  }
  Sketch& Fill() {
    m_text << "Fill\nClearPath\n";
    return *this;
  }
  Sketch& Stroke(double width) {
    m_text << "SetLineWidth width " << In(width) << "\nStroke\nClearPath\n";
    return *this;
  }
  // A fill from the first colour to the second along the line from (x1,
  // y1) to (x2, y2), pixels from the path's top-left corner.
  Sketch& Gradient(unsigned from, unsigned to, double x1, double y1, double x2, double y2) {
    Hex(from);
    Hex(to);
    m_text << "LinearGradientFill x1 " << In(x1) << " y1 " << In(y1) << " x2 " << In(x2) << " y2 " << In(y2)
           << "\nClearPath\n";
    return *this;
  }
  // One line of text with its box's (ax, ay) fractions at (x, y).
  Sketch& Text(const std::string& face, double points, bool bold, double x, double y, double ax, double ay,
               const std::string& text) {
    m_text << "SetFontFace face " << face << "\nSetFontHeight height " << points << "\nSetFontWidth width 0\n"
           << "SetFontWeight weight " << (bold ? 700 : 400) << "\nSetFontItalic italic false\n"
           << "SetFontUnderline underline false\nSetFontStrikeOut strike_out false\n"
           << "SetFontEscapement escapement 0\nSetFontOrientation orientation 0\n"
           << "SetFontPitchAndFamily pitch_and_family 34\n";
    Move(x, y);
    m_text << "Text x " << ax << " y " << ay << " text " << text << "\n";
    return *this;
  }

  // The queue over a background of the colour covering the whole picture.
  std::string Over(double grey) const {
    std::ostringstream all;
    all << "MoveTo x 0 y 0\nLineTo x " << In(m_w) << " y 0\nLineTo x " << In(m_w) << " y " << In(m_h)
        << "\nLineTo x 0 y " << In(m_h) << "\nClosePath\nSetRGB r " << grey << " g " << grey << " b " << grey
        << "\nFill\nClearPath\n"
        << m_text.str();
    return all.str();
  }

 private:
  static double In(double px) { return px / 96.0; }
  int m_w, m_h;
  std::ostringstream m_text;
};

std::unique_ptr<kvn::gdi::Bitmap> Paint(const std::string& text, double scale) {
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  Penrune::VectorQueueReader reader(queue.get());
  std::istringstream in(text);
  if (reader.read(in) != 0) {
    std::fprintf(stderr, "kvnpictures: line %d: %s\n", reader.errorLine(), reader.errorText().c_str());
    return nullptr;
  }
  if (scale != 1.0) queue->scale(scale, scale);
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  Penrune::BmpPainter painter(*queue);
  return painter.draw(bitmap, CTRect<double>()) == 1 ? std::move(bitmap) : nullptr;
}

// The picture with its opacity: painted over white and over black.
bool Write(const Sketch& sketch, const std::string& path, double scale = 1.0) {
  const auto white = Paint(sketch.Over(1.0), scale);
  const auto black = Paint(sketch.Over(0.0), scale);
  if (!white || !black || white->GetWidth() != black->GetWidth() || white->GetHeight() != black->GetHeight()) {
    std::fprintf(stderr, "kvnpictures: %s could not be painted\n", path.c_str());
    return false;
  }
  kvn::gdi::Bitmap out(white->GetWidth(), white->GetHeight(), kvn::gdi::PixelFormat::ARGB32);
  for (int y = 0; y < out.GetHeight(); ++y) {
    for (int x = 0; x < out.GetWidth(); ++x) {
      const kvn::gdi::Color w = white->GetPixel(x, y), b = black->GetPixel(x, y);
      // Over black the colour is c·a, over white c·a + (1 − a).
      const int spread = std::max({int(w.GetR()) - b.GetR(), int(w.GetG()) - b.GetG(), int(w.GetB()) - b.GetB(), 0});
      const int a = 255 - std::min(255, spread);
      auto plain = [a](int v) { return a == 0 ? 0 : std::min(255, (v * 255 + a / 2) / a); };
      out.SetPixel(x, y, kvn::gdi::Color(std::uint8_t(a), std::uint8_t(plain(b.GetR())), std::uint8_t(plain(b.GetG())),
                                         std::uint8_t(plain(b.GetB()))));
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!Penrune::CGdiPlus::SaveImage(out, path)) {
    std::fprintf(stderr, "kvnpictures: cannot save %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// The timeline motif: bars on rows above an axis with its tics.
void Timeline(Sketch& s, double x, double y, double w, double h, double alpha) {
  const unsigned colours[] = {0xE95768, 0xF2A541, 0x4FB286, 0x3E8ED0, 0x9B6BCE};
  const double rows = 5, rowH = h / (rows + 1.5);
  const double starts[] = {0.05, 0.22, 0.38, 0.55, 0.70};
  const double lengths[] = {0.30, 0.25, 0.35, 0.20, 0.26};
  for (int i = 0; i < 5; ++i) {
    s.Hex(colours[i], alpha);
    s.RoundRect(x + w * starts[i], y + rowH * i + rowH * 0.2, w * lengths[i], rowH * 0.6, rowH * 0.3).Fill();
  }
  const double axis = y + rowH * rows + rowH * 0.4;
  s.Hex(0xFFFFFF, alpha * 0.9).Move(x, axis).Line(x + w, axis).Stroke(std::max(1.0, h / 60));
  for (int t = 0; t <= 10; ++t) {
    const double tx = x + w * t / 10.0;
    s.Move(tx, axis).Line(tx, axis + rowH * 0.5).Stroke(std::max(1.0, h / 90));
  }
}

Sketch Splash() {
  Sketch s(480, 300);
  s.Rect(0, 0, 480, 300).Gradient(0x1B3A5C, 0x0A1522, 0, 0, 0, 300);
  s.Hex(0xFFFFFF, 0.05).Circle(410, 210, 60).Fill();
  s.Hex(0xFFFFFF).Text("Liberation Sans", 30, true, 38, 36, 0, 0, "Kavelin Pro");
  s.Hex(0xC8D6E5).Text("Liberation Sans", 11, false, 41, 84, 0, 0, "Timelines from dated events");
  // The "Loading" label and its dots are drawn below the motif.
  Timeline(s, 40, 112, 400, 72, 0.95);
  return s;
}

Sketch WelcomeHeader() {
  Sketch s(650, 120);
  s.Rect(0, 0, 650, 120).Gradient(0x1E4A74, 0x12293F, 0, 0, 650, 0);
  Timeline(s, 390, 18, 235, 84, 0.9);
  s.Hex(0xFFFFFF).Text("Liberation Sans", 24, true, 28, 34, 0, 0, "Kavelin Pro");
  s.Hex(0xC8D6E5).Text("Liberation Sans", 10, false, 30, 76, 0, 0, "Make, style and publish timelines");
  return s;
}

Sketch About() {
  Sketch s(420, 150);
  s.Rect(0, 0, 420, 150).Gradient(0x1E4A74, 0x0E2134, 0, 0, 420, 150);
  Timeline(s, 230, 22, 170, 100, 0.9);
  s.Hex(0xFFFFFF).Text("Liberation Sans", 22, true, 24, 46, 0, 0, "Kavelin Pro v4");
  s.Hex(0xC8D6E5).Text("Liberation Sans", 9, false, 26, 86, 0, 0, "Timeline charts from dated events");
  return s;
}

// A page with a folded corner from (x, y) to (right, bottom), and its lines.
void Page(Sketch& s, double x, double y, double right, double bottom, double lineFrom, double lineTo, double lineTop,
          double lineGap) {
  const double fold = 6;
  auto outline = [&]() { s.Move(x, y).Line(right - fold, y).Line(right, y + fold).Line(right, bottom).Line(x, bottom).Close(); };
  outline();
  s.Hex(0xFFFFFF).Fill();
  s.Hex(0x5A6E82);
  outline();
  s.Stroke(1.2);
  s.Move(right - fold, y).Line(right - fold, y + fold).Line(right, y + fold).Stroke(1.0);
  for (int r = 0; r < 3; ++r) s.Hex(0x9AA8B5).Move(lineFrom, lineTop + r * lineGap).Line(lineTo, lineTop + r * lineGap).Stroke(1.1);
}

// The 32-pixel pictures of the welcome screen's items.
Sketch EnterEvents() {
  Sketch s(32, 32);
  s.Hex(0xFFFFFF).RoundRect(3, 5, 22, 22, 2).Fill();
  s.Hex(0x5A6E82).RoundRect(3, 5, 22, 22, 2).Stroke(1.2);
  s.Hex(0x3E8ED0).Rect(3, 5, 22, 5).Fill();
  for (int r = 0; r < 3; ++r) s.Hex(0x9AA8B5).Move(6, 14 + r * 4.5).Line(22, 14 + r * 4.5).Stroke(1.2);
  // A pencil across the corner.
  s.Hex(0xF2A541).Move(30, 13).Line(19, 24).Line(16, 25).Line(17, 22).Line(28, 11).Close().Fill();
  s.Hex(0x7A4E12).Move(30, 13).Line(19, 24).Line(16, 25).Line(17, 22).Line(28, 11).Close().Stroke(0.8);
  return s;
}

Sketch Import() {
  Sketch s(32, 32);
  Page(s, 9, 3, 28, 29, 14, 24, 15, 4);
  // An arrow into the page.
  s.Hex(0x4FB286).Move(2, 17).Line(10, 17).Line(10, 13).Line(17, 19.5).Line(10, 26).Line(10, 22).Line(2, 22).Close().Fill();
  return s;
}

Sketch MyTimelines() {
  Sketch s(32, 32);
  s.Hex(0xE3B450).Move(2, 8).Line(12, 8).Line(14, 11).Line(30, 11).Line(30, 28).Line(2, 28).Close().Fill();
  s.Hex(0x9C7420).Move(2, 8).Line(12, 8).Line(14, 11).Line(30, 11).Line(30, 28).Line(2, 28).Close().Stroke(1.0);
  s.Hex(0xF6CF6B).Rect(2, 14, 28, 14).Fill();
  const unsigned colours[] = {0xE95768, 0x3E8ED0, 0x4FB286};
  for (int r = 0; r < 3; ++r) s.Hex(colours[r]).RoundRect(6 + r * 5, 16 + r * 3.6, 12, 2.6, 1.3).Fill();
  return s;
}

Sketch LastUsed() {
  Sketch s(32, 32);
  Page(s, 5, 3, 24, 29, 8, 18, 12, 4);
  // A clock over the page's corner.
  s.Hex(0x3E8ED0).Circle(23, 22, 8).Fill();
  s.Hex(0xFFFFFF).Circle(23, 22, 6).Fill();
  s.Hex(0x20374F).Move(23, 22).Line(23, 17.5).Stroke(1.4);
  s.Move(23, 22).Line(26.5, 23.5).Stroke(1.4);
  return s;
}

// The program's icon, drawn at 256 pixels and painted at every size.
Sketch ProgramIcon() {
  Sketch s(256, 256);
  s.RoundRect(8, 8, 240, 240, 44).Gradient(0x2A639A, 0x0F2740, 0, 0, 0, 240);
  const unsigned colours[] = {0xE95768, 0xF2A541, 0x4FB286, 0x6FB1EA};
  const double starts[] = {40, 82, 62, 120}, lengths[] = {96, 108, 128, 86};
  for (int i = 0; i < 4; ++i) s.Hex(colours[i]).RoundRect(starts[i], 44 + i * 36, lengths[i], 24, 12).Fill();
  s.Hex(0xFFFFFF).Move(36, 200).Line(220, 200).Stroke(8);
  for (int t = 0; t <= 4; ++t) s.Move(40 + t * 44, 200).Line(40 + t * 44, 218).Stroke(6);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvnpictures FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  bool ok = true;
  ok &= Write(Splash(), folder + "/splash.png");
  ok &= Write(WelcomeHeader(), folder + "/KVNWelcomeScreen-Header.png");
  ok &= Write(About(), folder + "/about.png");
  ok &= Write(EnterEvents(), folder + "/welcome-enter-events.png");
  ok &= Write(Import(), folder + "/welcome-import.png");
  ok &= Write(MyTimelines(), folder + "/welcome-my-timelines.png");
  ok &= Write(LastUsed(), folder + "/welcome-last-used.png");
  ok &= Write(ProgramIcon(), folder + "/kvnpro.png", 48.0 / 256.0);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    ok &= Write(ProgramIcon(), folder + "/appicons/hicolor/" + n + "x" + n + "/apps/kvnpro.png", size / 256.0);
  }
  return ok ? 0 : 2;
}
