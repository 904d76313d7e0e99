#pragma once
// The row of attachment icons of a graphic event, one icon per kind of
// attached document, and the vocabulary of those kinds.
//
// The six icon pictures are shared by every row, loaded once at library
// start-up. They are vector pictures read from EPS text; the reader sits in
// the drawing primitives above this layer and registers itself here.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/base/KvnTypes.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn {
class ResourceModule;
}

class CGDocList : public BINDING_OBJ, public cKVNobject {
 public:
  // Kinds of attached documents; 7 is the kind of a name that matches none.
  enum DOC_TYPE : int {
    DOC_DOCUMENT = 0,
    DOC_MAIL = 1,
    DOC_MOVIE = 2,
    DOC_PICTURE = 3,
    DOC_SOUND = 4,
    DOC_URL = 5,
    DOC_UNKNOWN = 7,
  };
  static constexpr int kKinds = 6;

  CGDocList();
  CGDocList(const CGDocList& other);
  CGDocList& operator=(const CGDocList& other);
  ~CGDocList() override;

  // "Document", "Mail", "Movie", "Picture", "Sound", "URL"; "" otherwise.
  static const char* DocTypeToString(DOC_TYPE type);
  // The kind whose name equals the text without regard to case; 7 when none.
  static DOC_TYPE StringToDocType(const char* name);

  const char* whoAmI() const override { return "CGDocList"; }

  // Icon width, gap between icons and round the row, and the height the row
  // needs besides its icons, in inches.
  static constexpr double kIconWidth = 0.25;
  static constexpr double kGap = 1.0 / 48;
  static constexpr double kVerticalAllowance = 1.0 / 24;

  // ---- the shared pictures ----
  // Reads an EPS picture from a file or a module's resource into a queue;
  // false when it cannot be read.
  struct PictureReaders {
    bool (*fromFile)(const char* path, Penrune::VectorQueue& picture) = nullptr;
    bool (*fromResource)(const kvn::ResourceModule* module, unsigned id, Penrune::VectorQueue& picture) = nullptr;
  };
  static void SetPictureReaders(const PictureReaders& readers);
  // Empties the kind's picture and reads it anew; false when it cannot be
  // read (the kind then shows no icon).
  static bool LoadImage(DOC_TYPE kind, const char* path);
  static bool LoadImage(DOC_TYPE kind, const kvn::ResourceModule* module, unsigned id);
  // Picture i from paths[i] (ids[i]) for i below min(count, 6); the number
  // loaded.
  static int LoadImages(const std::vector<std::string>& paths);
  static int LoadImages(const kvn::ResourceModule* module, const std::vector<unsigned>& ids);
  // The files of the library's own icons in a folder, kinds 0 to 5.
  static std::vector<std::string> StandardIconFiles(const std::string& folder);
  // "res/icons" beside the core library ("" when it cannot be found).
  static std::string InstalledIconFolder();
  // Empties all six pictures.
  static void UnloadImages();
  // The kind's picture (never null).
  static const Penrune::VectorQueue& Picture(DOC_TYPE kind);

  // The shown flag of a kind (0 to 5).
  bool IsShown(int kind) const;
  void SetVisible(int kind, bool show);
  // Shown and its picture is not empty.
  bool IsVisible(int kind) const;
  using BINDING_OBJ::IsVisible;  // the list's own visibility stays callable
  int NumVisible() const;
  bool IsAnyVisible() const { return NumVisible() > 0; }
  // n × (icon width + gap) + gap for n visible icons; 0 for none.
  double GetMinWidth(double height) const;
  // Icon width + the vertical allowance with an icon, else the allowance.
  double GetMinHeight(double height) const;
  // All shown flags off and all icon rectangles zero.
  void Clear();

  // The icon rectangle of a kind after the last layout.
  const CTRect<double>& IconRect(int kind) const;
  // Visible icons right-aligned in kind order, or left-aligned when the
  // direction is 4 (left), inset by the gap.
  void LayoutImages(DIRECTION direction);
  // The visible kind whose icon holds the point (left and top edges in,
  // right and bottom out), by the last layout; 7 when none.
  DOC_TYPE PointToDocType(const CTPoint<double>& point) const;
  // Lays the icons out and appends each visible one, scaled into its
  // rectangle with its proportions kept, as a nested queue; false when none
  // was drawn.
  bool asVector(DIRECTION direction, Penrune::VectorQueue& queue);
  // A new queue of the icons; null when none was drawn.
  std::shared_ptr<Penrune::VectorQueue> asVector(DIRECTION direction);

  // The row's record: its binding object, six shown flags and six icon
  // rectangles (top, left, bottom, right).
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // Reads the payload and the trailer of a record whose header the caller
  // has read; nothing changes unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  double GetWidth(int kind, double height) const;

  // The icon rectangles of the last layout; none are held while every one
  // is zero, as for nearly every event (no attachments, no icons).
  using IconRects = std::array<CTRect<double>, kKinds>;
  void SetIcons(const IconRects& icons);

  bool m_shown[kKinds] = {};
  std::unique_ptr<IconRects> m_icons;
};
