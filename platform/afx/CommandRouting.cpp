/*
 * Finds who handles a command id and whether it may run. Each target has one table of handlers
 * that run commands and one of handlers that decide elements; the router walks the chain of the
 * moment and stops at the first target that answers. Execute asks for the same decision the
 * elements get before it runs anything.
 */
#include "platform/afx/CommandRouting.h"

#include <algorithm>

namespace afx {

template <class F>
void CommandMap::Insert(std::vector<Entry<F>>& entries, CommandId first, CommandId last, std::size_t order,
                        F handler) {
  if (last < first) std::swap(first, last);
  Entry<F> entry{first, last, order, std::move(handler)};
  // The new entry goes behind those with the same first id, which keeps the order that the search
  // in Find relies on.
  auto at = std::upper_bound(entries.begin(), entries.end(), first,
                             [](CommandId id, const Entry<F>& e) { return id < e.first; });
  entries.insert(at, std::move(entry));
}

template <class F>
const F* CommandMap::Find(const std::vector<Entry<F>>& entries, CommandId id) {
  // Entries starting after the id cannot hold it; of those starting at or
  // before it, the narrowest holding it wins (a single id over a range).
  auto end = std::upper_bound(entries.begin(), entries.end(), id,
                              [](CommandId v, const Entry<F>& e) { return v < e.first; });
  const Entry<F>* best = nullptr;
  for (auto it = entries.begin(); it != end; ++it) {
    // An entry with an empty handler is passed over, so a wider one around it can still answer.
    if (id > it->last || !it->handler) continue;
    // For id 150, an entry 150 to 150 (width 0) beats one from 100 to 199 (width 99); at equal
    // widths the lower order number wins.
    if (!best || (it->last - it->first) < (best->last - best->first) ||
        ((it->last - it->first) == (best->last - best->first) && it->order < best->order))
      best = &*it;
  }
  return best ? &best->handler : nullptr;
}

void CommandMap::OnCommandRange(CommandId first, CommandId last, Handler handler) {
  Insert(m_commands, first, last, m_added++, std::move(handler));
}

void CommandMap::OnUpdateRange(CommandId first, CommandId last, UpdateHandler handler) {
  Insert(m_updates, first, last, m_added++, std::move(handler));
}

const CommandMap::Handler* CommandMap::FindCommand(CommandId id) const { return Find(m_commands, id); }

const CommandMap::UpdateHandler* CommandMap::FindUpdate(CommandId id) const { return Find(m_updates, id); }

bool CCmdTarget::OnCmdMsg(CommandId id, CCmdUI* ui) {
  if (ui) {
    const CommandMap::UpdateHandler* update = m_commands.FindUpdate(id);
    if (!update) return false;
    (*update)(*ui);
    return true;
  }
  const CommandMap::Handler* handler = m_commands.FindCommand(id);
  if (!handler) return false;
  // A copy: the handler may change the table it sits in.
  CommandMap::Handler run = *handler;
  run(id);
  return true;
}

void CommandRouter::Chain(std::vector<CCmdTarget*>& targets) {
  targets.clear();
  if (m_provider) m_provider(targets);
  targets.erase(std::remove(targets.begin(), targets.end(), nullptr), targets.end());
}

void CommandRouter::Update(CCmdUI& ui) {
  std::vector<CCmdTarget*> targets;
  Chain(targets);
  for (CCmdTarget* t : targets) {
    if (t->OnCmdMsg(ui.Id(), &ui)) {
      // A handler that sets only the check or the text leaves the element enabled.
      if (!ui.Decided()) ui.Enable(true);
      return;
    }
  }
  // The tables are searched directly here, because OnCmdMsg without a CCmdUI would run the
  // command.
  bool handled = std::any_of(targets.begin(), targets.end(),
                             [&](CCmdTarget* t) { return t->Commands().FindCommand(ui.Id()) != nullptr; });
  ui.Enable(handled);
}

bool CommandRouter::IsEnabled(CommandId id) {
  CCmdUI ui(id);
  Update(ui);
  return ui.Enabled();
}

bool CommandRouter::Execute(CommandId id) {
  if (!IsEnabled(id)) return false;
  // The chain is fetched anew, since the update handlers that just ran may have changed which
  // targets are current.
  std::vector<CCmdTarget*> targets;
  Chain(targets);
  for (CCmdTarget* t : targets)
    if (t->OnCmdMsg(id, nullptr)) return true;
  return false;
}

}  // namespace afx
