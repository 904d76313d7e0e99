/*
 * Supplies the ribbon's icons, either drawn here with QPainter or taken from the icon theme.
 * RibbonIcon tries the table of drawings first, then the theme, and at last draws a plain square.
 * Each drawing is a function that paints on a 16 x 16 grid; DrawGlyph scales that grid to a pixel
 * size and DrawnIcon gathers several sizes into one QIcon. UseRibbonIconTheme changes Qt's
 * process-wide theme settings, so theme lookups made after it depend on what it chose.
 */
#include "kvnpro/shell/ui/ribbon/RibbonIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace kvn::shell {

namespace {

using Glyph = std::function<void(QPainter&)>;

const QColor kInk(54, 78, 112);
const QColor kBlue(79, 129, 189);
const QColor kLightBlue(170, 198, 232);
const QColor kOrange(230, 140, 40);
const QColor kRed(200, 60, 50);
const QColor kGreen(90, 160, 70);

// The width is in grid units, because the painter is already scaled: 1.0 comes out as 1 pixel at
// size 16 and 3 pixels at size 48. The brush stays as it was, so a drawing that fills its shapes
// must set one itself.
void Pen(QPainter& p, const QColor& c, double w = 1.0) { p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }

// The drawings, each on a 16 x 16 grid.
const std::map<std::string, Glyph>& Glyphs() {
  // Built on the first call and kept until the program ends, so references and iterators into it
  // stay valid. The functions capture nothing and read the colours above only when they paint.
  static const std::map<std::string, Glyph> glyphs = {
      {"kvn-columns",
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(Qt::white);
         // The half units keep the outline sharp: a pen 1 unit wide centred on 1.5 covers 1 to 2,
         // which is one whole pixel at size 16. The other outlines on .5 coordinates rely on the
         // same.
         p.drawRect(QRectF(1.5, 2.5, 13, 11));
         // The band starts at 2 and 3, the inner edges of the outline, so it leaves the border
         // visible. The column lines come after it and run across it.
         p.fillRect(QRectF(2, 3, 12, 2.5), kLightBlue);
         p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
         p.drawLine(QPointF(10, 2.5), QPointF(10, 13.5));
       }},
      {"kvn-categories",
       [](QPainter& p) {
         Pen(p, kInk, 0.8);
         p.setBrush(kRed);
         p.drawRect(QRectF(1.5, 1.5, 6, 6));
         p.setBrush(kGreen);
         p.drawRect(QRectF(8.5, 1.5, 6, 6));
         p.setBrush(kBlue);
         p.drawRect(QRectF(1.5, 8.5, 6, 6));
         p.setBrush(kOrange);
         p.drawRect(QRectF(8.5, 8.5, 6, 6));
       }},
      {"kvn-timescale",
       [](QPainter& p) {
         Pen(p, kInk);
         p.drawLine(QPointF(1, 10.5), QPointF(15, 10.5));
         for (int x = 2; x <= 14; x += 3) p.drawLine(QPointF(x, 8), QPointF(x, 13));
         p.fillRect(QRectF(3, 3, 8, 3), kBlue);
       }},
      {"kvn-breaks",
       [](QPainter& p) {
         Pen(p, kInk);
         p.drawLine(QPointF(1, 8), QPointF(6, 8));
         p.drawLine(QPointF(10, 8), QPointF(15, 8));
         Pen(p, kRed, 1.3);
         // The two slanted strokes stand in the gap from 6 to 10 that the blue-grey line leaves
         // open.
         p.drawLine(QPointF(6, 12), QPointF(8, 4));
         p.drawLine(QPointF(8, 12), QPointF(10, 4));
       }},
      {"kvn-arrange",
       [](QPainter& p) {
         p.fillRect(QRectF(1, 2, 8, 3), kBlue);
         p.fillRect(QRectF(4, 6.5, 9, 3), kOrange);
         p.fillRect(QRectF(2, 11, 12, 3), kGreen);
       }},
      {"kvn-fill",
       [](QPainter& p) {
         Pen(p, kInk);
         QPainterPath bucket;
         bucket.moveTo(3, 7);
         bucket.lineTo(8, 2);
         bucket.lineTo(13, 7);
         bucket.lineTo(8, 12);
         bucket.closeSubpath();
         p.setBrush(Qt::white);
         p.drawPath(bucket);
         p.setBrush(kOrange);
         // Without this the drop would get the bucket's outline.
         p.setPen(Qt::NoPen);
         p.drawEllipse(QRectF(11.5, 8.5, 3, 4));
       }},
      {"kvn-today",
       [](QPainter& p) {
         Pen(p, kRed, 1.6);
         p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
         Pen(p, kInk);
         p.drawLine(QPointF(1, 11.5), QPointF(15, 11.5));
       }},
      {"kvn-connector",
       [](QPainter& p) {
         Pen(p, kInk, 1.2);
         // The shaft ends at (13, 3), about 1.4 units short of the tip at (14, 2), so its round
         // cap of radius 0.6 does not stick out past the arrowhead.
         p.drawLine(QPointF(2, 14), QPointF(13, 3));
         QPainterPath head;
         head.moveTo(14, 2);
         head.lineTo(8.5, 3.5);
         head.lineTo(12.5, 7.5);
         head.closeSubpath();
         p.fillPath(head, kInk);
       }},
      {"kvn-outline",
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(2.5, 3.5, 11, 9));
         Pen(p, kBlue, 1.6);
         p.drawLine(QPointF(9, 13), QPointF(14, 8));
       }},
      {"kvn-effects",
       [](QPainter& p) {
         // Painted first so that the box covers most of it: only the strip to the right of and
         // below the box remains visible.
         p.fillRect(QRectF(4, 5, 10, 9), QColor(0, 0, 0, 70));
         Pen(p, kInk);
         p.setBrush(kLightBlue);
         p.drawRect(QRectF(2.5, 2.5, 10, 9));
       }},
      {"kvn-line-width",
       [](QPainter& p) {
         p.fillRect(QRectF(2, 3, 12, 1), kInk);
         p.fillRect(QRectF(2, 6.5, 12, 2), kInk);
         p.fillRect(QRectF(2, 11, 12, 3), kInk);
       }},
      {"kvn-line-style",
       [](QPainter& p) {
         Pen(p, kInk, 1.2);
         p.drawLine(QPointF(2, 4), QPointF(14, 4));
         // Pen() makes solid lines only, so dashed and dotted pens are built by hand. Qt measures
         // dash lengths in pen widths, so the pattern scales with the icon.
         QPen dash(kInk, 1.2, Qt::DashLine);
         p.setPen(dash);
         p.drawLine(QPointF(2, 8), QPointF(14, 8));
         QPen dot(kInk, 1.2, Qt::DotLine);
         p.setPen(dot);
         p.drawLine(QPointF(2, 12), QPointF(14, 12));
       }},
      {"kvn-bevel",
       [](QPainter& p) {
         // The gradient's ends are grid coordinates like the shapes', so it runs from top to
         // bottom of the box at every size.
         QLinearGradient g(0, 2, 0, 14);
         g.setColorAt(0, Qt::white);
         g.setColorAt(1, kBlue);
         p.setBrush(g);
         Pen(p, kInk);
         p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
       }},
      {"kvn-shadow",
       [](QPainter& p) {
         p.fillRect(QRectF(5, 5, 9, 9), QColor(0, 0, 0, 90));
         Pen(p, kInk);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(2.5, 2.5, 9, 9));
       }},
      {"kvn-text-color",
       [](QPainter& p) {
         QFont f = p.font();
         // A pixel size under a scaled painter counts in grid units: 12 gives letters of 36 pixels
         // in the 48 pixel picture.
         f.setPixelSize(12);
         f.setBold(true);
         p.setFont(f);
         p.setPen(kInk);
         p.drawText(QRectF(0, -1, 16, 13), Qt::AlignCenter, QStringLiteral("A"));
       }},
      {"kvn-tick",
       [](QPainter& p) {
         Pen(p, kInk);
         p.drawLine(QPointF(1, 12.5), QPointF(15, 12.5));
         // Long ticks fall on 2, 6, 10 and 14, and the short ones of the next loop on 4, 8 and 12
         // between them.
         for (int x = 2; x <= 14; x += 4) p.drawLine(QPointF(x, 6), QPointF(x, 12.5));
         for (int x = 4; x <= 12; x += 4) p.drawLine(QPointF(x, 9.5), QPointF(x, 12.5));
       }},
      {"kvn-fields",
       [](QPainter& p) {
         p.fillRect(QRectF(1, 2, 14, 4), kBlue);
         Pen(p, kInk);
         p.drawLine(QPointF(2, 9.5), QPointF(13, 9.5));
         p.drawLine(QPointF(2, 12.5), QPointF(10, 12.5));
       }},
      {"kvn-milestone",
       [](QPainter& p) {
         QPainterPath d;
         d.moveTo(8, 1.5);
         d.lineTo(14.5, 8);
         d.lineTo(8, 14.5);
         d.lineTo(1.5, 8);
         d.closeSubpath();
         // fillPath uses neither pen nor brush. The painter still has no brush when drawPath
         // follows, so that call adds just the outline.
         p.fillPath(d, kBlue);
         Pen(p, kInk);
         p.drawPath(d);
       }},
      {"kvn-no-fill",
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(2.5, 2.5, 11, 11));
         Pen(p, kRed, 1.4);
         p.drawLine(QPointF(3, 13), QPointF(13, 3));
       }},
      {"kvn-gradient",
       [](QPainter& p) {
         QLinearGradient g(2, 0, 14, 0);
         g.setColorAt(0, Qt::white);
         g.setColorAt(1, kBlue);
         p.setBrush(g);
         Pen(p, kInk);
         p.drawRect(QRectF(2.5, 3.5, 11, 9));
       }},
      {"kvn-accent",
       [](QPainter& p) {
         Pen(p, kInk, 1.2);
         p.drawLine(QPointF(2, 8), QPointF(14, 8));
         p.setBrush(kOrange);
         p.drawEllipse(QRectF(10, 5, 6, 6));
       }},
      {"kvn-color-dialog",
       [](QPainter& p) {
         const QColor colors[] = {kRed, kOrange, QColor(240, 210, 60), kGreen, kBlue, QColor(140, 80, 170)};
         for (int i = 0; i < 6; ++i) {
           p.setPen(Qt::NoPen);
           p.setBrush(colors[i]);
           // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
           // Slice 2 starts at 2 * 60 * 16 = 1920, which is 120 degrees, and spans 960, which is
           // 60. Six slices close the circle, so the loop's limit, the angle and the number of
           // colours must change together.
           p.drawPie(QRectF(1.5, 1.5, 13, 13), i * 60 * 16, 60 * 16);
         }
         Pen(p, kInk, 0.8);
         // The last slice's brush is still set and would cover the whole wheel.
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
       }},
  };
  return glyphs;
}

// What stands for an icon the theme does not have.
void PlainGlyph(QPainter& p) {
  Pen(p, kInk);
  p.setBrush(kLightBlue);
  p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
}

// Each picture gets its own painter, so pens, brushes and fonts a drawing leaves set never reach
// the next one. The fill is needed because a new QPixmap has undefined contents.
QPixmap DrawGlyph(const Glyph& glyph, int size) {
  QPixmap pix(size, size);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  glyph(p);
  return pix;
}

QIcon DrawnIcon(const Glyph& glyph) {
  QIcon icon;
  // Every size is drawn from the shapes and not scaled from another picture; at 24 pixels the grid
  // is stretched by 1.5.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawGlyph(glyph, size));
  return icon;
}

}  // namespace

// The order matters: search paths and fallback theme are set before hasThemeIcon asks whether the
// current theme has its icons.
void UseRibbonIconTheme() {
  // Platforms without a desktop theme (offscreen, bare X servers) name no
  // folders: the freedesktop ones are added.
  QStringList paths = QIcon::themeSearchPaths();
  QStringList data = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
  if (data.isEmpty()) data = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  const QString home = qEnvironmentVariable("XDG_DATA_HOME");
  // The user's own data folder goes ahead of the others, so its icons are found before theirs.
  if (!home.isEmpty()) data.prepend(home);
  // The system's folders last: the theme the program's set-up installs is
  // there even when the environment names other data folders.
  data << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
  // Paths Qt already had keep their place at the front. The test also drops repeats: with
  // XDG_DATA_DIRS unset, /usr/share is in the list twice, but /usr/share/icons is added once.
  for (const QString& dir : data)
    if (!paths.contains(dir + QStringLiteral("/icons"))) paths << dir + QStringLiteral("/icons");
  QIcon::setThemeSearchPaths(paths);
  if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
  const QString current = QIcon::themeName();
  // "edit-paste" serves as a probe for the generic icons. An unnamed theme or plain hicolor is
  // replaced without relying on the probe.
  if (current.isEmpty() || current == QLatin1String("hicolor") || !QIcon::hasThemeIcon(QStringLiteral("edit-paste")))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

// The table decides, not the prefix: a "kvn-" name without a drawing gives false.
bool IsOwnRibbonIcon(const std::string& name) { return Glyphs().count(name) != 0; }

// A drawing here wins over a theme icon of the same name. Drawn icons are painted anew on each
// call. An empty name gives a null icon, not the plain square.
QIcon RibbonIcon(const std::string& name) {
  if (name.empty()) return {};
  auto it = Glyphs().find(name);
  if (it != Glyphs().end()) return DrawnIcon(it->second);
  QIcon themed = QIcon::fromTheme(QString::fromStdString(name));
  if (!themed.isNull() && !themed.availableSizes().isEmpty()) return themed;
  if (!themed.isNull()) return themed;
  return DrawnIcon(PlainGlyph);
}

}  // namespace kvn::shell
