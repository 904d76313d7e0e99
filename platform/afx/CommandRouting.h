#pragma once
// Commands of the program's windows: every ribbon element, menu item and
// accelerator sends a numeric command id. A command is offered along a
// chain of targets (the active view, its document, the main frame, the
// application, in that order) until one of them handles it; an element is
// enabled and checked by the first target in the same chain that has an
// update handler for its id. An id that no target handles and no target
// updates is disabled, so an element whose command is not built yet can
// never do something half-made.
//
// No window system here: the Qt layer drives the router (from element
// clicks and from the update pass) and the targets' tables are plain data.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace afx {

using CommandId = std::uint32_t;

// The common base of the framework's objects: what a view is told along
// with an update hint, a view or a document handed around by its base.
class CObject {
 public:
  virtual ~CObject() = default;
};

// What an update handler decides for one element of one command.
class CCmdUI {
 public:
  explicit CCmdUI(CommandId id) : m_id(id) {}

  CommandId Id() const { return m_id; }

  void Enable(bool on = true) {
    m_enabled = on;
    m_decided = true;
  }
  // 0 clear, 1 checked, 2 indeterminate.
  void SetCheck(int state = 1) { m_check = state; }
  // A check shown as an option mark (one of several).
  void SetRadio(bool on = true) {
    m_check = on ? 1 : 0;
    m_radio = true;
  }
  void SetText(std::string text) { m_text = std::move(text); }

  bool Enabled() const { return m_enabled; }
  int Check() const { return m_check; }
  bool Radio() const { return m_radio; }
  const std::optional<std::string>& Text() const { return m_text; }
  // True once a handler (or the router's rule) has decided the element.
  bool Decided() const { return m_decided; }

 private:
  CommandId m_id;
  bool m_enabled = true;
  bool m_decided = false;
  int m_check = 0;
  bool m_radio = false;
  std::optional<std::string> m_text;
};

// One target's table: single ids and ranges of ids, each with a command
// handler (given the id, so one handler serves a range) and/or an update
// handler. Entries are kept sorted by first id; where entries overlap, the
// narrowest wins, then the one added first.
class CommandMap {
 public:
  using Handler = std::function<void(CommandId)>;
  using UpdateHandler = std::function<void(CCmdUI&)>;

  void OnCommand(CommandId id, Handler handler) { OnCommandRange(id, id, std::move(handler)); }
  void OnCommandRange(CommandId first, CommandId last, Handler handler);
  void OnUpdate(CommandId id, UpdateHandler handler) { OnUpdateRange(id, id, std::move(handler)); }
  void OnUpdateRange(CommandId first, CommandId last, UpdateHandler handler);

  // The handler for the id; null when the table has none.
  const Handler* FindCommand(CommandId id) const;
  const UpdateHandler* FindUpdate(CommandId id) const;

  bool Empty() const { return m_commands.empty() && m_updates.empty(); }

 private:
  template <class F>
  struct Entry {
    CommandId first;
    CommandId last;
    std::size_t order;
    F handler;
  };
  template <class F>
  static void Insert(std::vector<Entry<F>>& entries, CommandId first, CommandId last, std::size_t order, F handler);
  template <class F>
  static const F* Find(const std::vector<Entry<F>>& entries, CommandId id);

  std::vector<Entry<Handler>> m_commands;
  std::vector<Entry<UpdateHandler>> m_updates;
  std::size_t m_added = 0;
};

// Something that takes commands. The default offers the id to its table;
// a target overrides OnCmdMsg to route further (a view to its document).
class CCmdTarget : public CObject {
 public:

  CommandMap& Commands() { return m_commands; }
  const CommandMap& Commands() const { return m_commands; }

  // With ui null: runs the command when this target handles it, true then.
  // With ui: runs the update handler when this target has one, true then.
  virtual bool OnCmdMsg(CommandId id, CCmdUI* ui);

 private:
  CommandMap m_commands;
};

// The chain a command travels. The provider fills the targets of the
// moment, first asked first (view, document, frame, application); targets
// may be missing (no active view) and are simply left out.
class CommandRouter {
 public:
  using ChainProvider = std::function<void(std::vector<CCmdTarget*>&)>;

  explicit CommandRouter(ChainProvider provider) : m_provider(std::move(provider)) {}

  // Runs the command at the first target that handles it; false when none
  // does, or when its update handler disables it now.
  bool Execute(CommandId id);
  // Decides the element: the first target with an update handler; else
  // enabled when some target handles the command, disabled when none does.
  void Update(CCmdUI& ui);
  // Whether the command would run now (Update's decision).
  bool IsEnabled(CommandId id);

 private:
  void Chain(std::vector<CCmdTarget*>& targets);

  ChainProvider m_provider;
};

// A target's table written as data: one row per command id or range, with
// the member that runs it and the member that decides its element (either
// may be missing). FillCommandMap enters the rows into the target's table
// in order, bound to the object.
template <class T>
struct CommandEntry {
  CommandId first;
  CommandId last;
  void (T::*run)() = nullptr;                 // a single command
  void (T::*runRange)(CommandId) = nullptr;   // a range: told the id
  void (T::*update)(CCmdUI&) = nullptr;
};

template <class T, std::size_t N>
void FillCommandMap(CommandMap& map, T* self, const CommandEntry<T> (&entries)[N]) {
  for (const CommandEntry<T>& e : entries) {
    if (e.run) map.OnCommandRange(e.first, e.last, [self, f = e.run](CommandId) { (self->*f)(); });
    if (e.runRange) map.OnCommandRange(e.first, e.last, [self, f = e.runRange](CommandId id) { (self->*f)(id); });
    if (e.update) map.OnUpdateRange(e.first, e.last, [self, f = e.update](CCmdUI& ui) { (self->*f)(ui); });
  }
}

// Something that shows command elements (the ribbon, a tool bar, a menu
// about to open). The update pass asks it to decide only the elements that
// can be seen now, through the router.
class CommandUpdateClient {
 public:
  virtual ~CommandUpdateClient() = default;
  virtual void UpdateCommandElements(CommandRouter& router) = 0;
};

}  // namespace afx
