/*
 * Runs the main window's area of child windows: it names and finds them, lists them in the window
 * menu, locks them and the menus during long work, and decides whether the frame may close. A
 * child's object name, tag and caption are its identity, and the menu items and locks match on
 * these. Free functions forward to the frame in frmTop, so views need no pointer to it. A view
 * first goes through CreateMdiChild, which gives it a unique name, and gets its menu item after
 * its tag and caption are set. The guards at the end pair each lock with its release.
 */
#include "platform/ui/mdi_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <set>

#include "platform/ui/busy_window.h"
#include "platform/ui/qt_text.h"

namespace kelto {

// Set by the constructor and cleared by the destructor. While it is null, the forwarding functions
// below do nothing.
MdiFrame* frmTop = nullptr;

namespace {
const char kTagProperty[] = "kelto_window_tag";

// Window-list captions are shown as they are: "&" is not an access key there.
QString MenuText(std::string_view caption) { return ToQString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")); }
}  // namespace

MdiFrame::MdiFrame(JVLink* jvlink, QWidget* parent)
    : QMainWindow(parent), jvlink_(jvlink), mdi_area_(new QMdiArea(this)) {
  // A child larger than the area (a race card in a small main window) is reached by scrolling.
  mdi_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_area_);
  // The area maximises the window it activates while the window before was maximised (a new one, or the
  // next one when a maximised window closes). A window without a maximise button (the race list, the
  // back-test) is shown as it is made instead: maximised, it would lose its title bar and its layout.
  connect(mdi_area_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
    if (sub && sub->isMaximized() && !(sub->windowFlags() & Qt::WindowMaximizeButtonHint)) sub->showNormal();
  });
  frmTop = this;
}

MdiFrame::~MdiFrame() {
  // Clears the pointer only if it still means this frame, so a frame made later keeps its place.
  if (frmTop == this) frmTop = nullptr;
}

void MdiFrame::SetFrameMenus(std::vector<QMenu*> top_menus, QMenu* window_list_menu, QMenu* update_menu) {
  top_menus_.clear();
  for (QMenu* m : top_menus) top_menus_.emplace_back(m);
  window_list_menu_ = window_list_menu;
  update_menu_ = update_menu;
}

// Views in the order they were added; a subwindow that holds no widget is left out.
std::vector<QWidget*> MdiFrame::ChildWindows() const {
  std::vector<QWidget*> out;
  for (QMdiSubWindow* sub : mdi_area_->subWindowList(QMdiArea::CreationOrder))
    if (sub->widget()) out.push_back(sub->widget());
  return out;
}

QWidget* MdiFrame::FindChildWindow(std::string_view name) const {
  for (QWidget* w : ChildWindows())
    if (WindowName(w) == name) return w;
  return nullptr;
}

// ---- menu items ---------------------------------------------------------------------------------------

QAction* MdiFrame::FindMenuItem(std::string_view item_name) const {
  // An empty name can act as no filter in findChild, which would return some unrelated action.
  if (item_name.empty()) return nullptr;
  return menuBar()->findChild<QAction*>(ToQString(item_name));
}

void MdiFrame::SetMenuItemEnabled(std::string_view item_name, bool enable) {
  if (QAction* item = FindMenuItem(item_name)) item->setEnabled(enable);
}

void MdiFrame::SetMenuItemChecked(std::string_view item_name, bool checked) {
  if (QAction* item = FindMenuItem(item_name)) {
    // Qt ignores setChecked on an action that is not checkable, so this comes first.
    item->setCheckable(true);
    item->setChecked(checked);
  }
}

// ---- window list ----------------------------------------------------------------------------------------

void MdiFrame::AddWindowMenuItem(QWidget* form) {
  // The item is a child of the form, so it leaves the menu when the form is destroyed. Name, tag
  // and caption are copied here, so they must be set before; a later caption needs
  // RenameWindowMenuItem.
  if (!form || !window_list_menu_) return;
  auto* item = new QAction(MenuText(WindowCaption(form)), form);
  item->setObjectName(form->objectName());
  item->setData(WindowTag(form));
  connect(item, &QAction::triggered, this, [this, item] { WindowMenuItemClick(item); });
  window_list_menu_->addAction(item);
}

std::vector<QAction*> MdiFrame::WindowListItems() const {
  std::vector<QAction*> out;
  if (!window_list_menu_) return out;
  const QList<QAction*> actions = window_list_menu_->actions();
  // The first two menu entries are not windows: with five actions, indexes 2, 3 and 4 are
  // returned. WindowMenuItemClick relies on the same offset.
  for (qsizetype i = 2; i < actions.size(); ++i) out.push_back(actions[i]);
  return out;
}

void MdiFrame::RenameWindowMenuItem(int tag, std::string_view caption) {
  for (QAction* item : WindowListItems())
    if (item->data().toInt() == tag) item->setText(MenuText(caption));
}

void MdiFrame::WindowMenuItemClick(QAction* item) {
  if (!item || !window_list_menu_) return;
  const qsizetype pos = window_list_menu_->actions().indexOf(item);
  // Covers both the two leading entries (0 and 1) and an item that is not in the menu (-1).
  if (pos <= 1) return;
  if (QWidget* w = FindChildWindow(FromQString(item->objectName()))) BringToFront(w);
}

// ---- locks ----------------------------------------------------------------------------------------------

void MdiFrame::EnableAllChildren() {
  // A window may have disabled itself (the race list does while it opens the WIN5 window): the release
  // enables the view as well as its frame.
  for (QMdiSubWindow* sub : mdi_area_->subWindowList()) {
    sub->setEnabled(true);
    if (sub->widget()) sub->widget()->setEnabled(true);
  }
}

void MdiFrame::DisableOtherChildrenByCaption(std::string_view caption) {
  // Disabling the subwindow disables its view too. Windows that share the caption all stay
  // enabled.
  for (QWidget* w : ChildWindows())
    if (WindowCaption(w) != caption) SubWindowOf(w)->setEnabled(false);
}

void MdiFrame::DisableOtherChildrenByTag(int tag) {
  for (QWidget* w : ChildWindows())
    if (WindowTag(w) != tag) SubWindowOf(w)->setEnabled(false);
}

void MdiFrame::DisableOtherChildrenByName(std::string_view name) {
  for (QWidget* w : ChildWindows())
    if (WindowName(w) != name) SubWindowOf(w)->setEnabled(false);
}

void MdiFrame::SetTopMenusEnabled(bool enable, bool keep_update_menu) {
  for (const QPointer<QMenu>& m : top_menus_) {
    if (!m) continue;
    // The update menu keeps its present state, whether the others are being enabled or disabled.
    if (keep_update_menu && m == update_menu_) continue;
    m->menuAction()->setEnabled(enable);
  }
  if (menuBar()) menuBar()->update();
}

// The caption counts only when locking. Enabling releases every child and top menu whoever locked
// them, as locks are not counted. Video polling stops with the lock and resumes only if it is
// still wanted.
void MdiFrame::EnableUIByCaption(std::string_view caption, bool enable) {
  if (enable) {
    EnableAllChildren();
    SetTopMenusEnabled(true, false);
    if (VideoPollWanted()) SetVideoPollRunning(true);
  } else {
    DisableOtherChildrenByCaption(caption);
    SetTopMenusEnabled(false, false);
    SetVideoPollRunning(false);
  }
}

void MdiFrame::EnableUIByTag(int tag, bool enable) {
  if (enable) {
    EnableAllChildren();
    SetTopMenusEnabled(true, false);
    if (VideoPollWanted()) SetVideoPollRunning(true);
  } else {
    DisableOtherChildrenByTag(tag);
    SetTopMenusEnabled(false, false);
    SetVideoPollRunning(false);
  }
}

// Besides the menus this sets close_locked_, which makes PrepareShutdown refuse to close the
// frame.
void MdiFrame::EnableMainMenu(bool enable) {
  SetTopMenusEnabled(enable, true);
  close_locked_ = !enable;
}

// Returns true only when the close may go on. A locked frame refuses outright; with busy windows
// the close is put off, they are cancelled, and close() is called again once none is left, which
// comes back through here.
bool MdiFrame::PrepareShutdown(QCloseEvent* event) {
  if (close_locked_) {
    event->ignore();
    return false;
  }
  if (!BusyWindows().empty()) {
    // The loops run below this handler on the stack: they can only return after it does.
    event->ignore();
    CancelAllBusyWindows();
    // The frame may be gone by the time the callback runs, so it is held weakly.
    QPointer<MdiFrame> self(this);
    RunWhenNoWindowIsBusy([self] {
      if (self) self->close();
    });
    return false;
  }
  for (QMdiSubWindow* sub : mdi_area_->subWindowList(QMdiArea::CreationOrder)) sub->close();
  return true;
}

// ---- helpers for child views ----------------------------------------------------------------------------

QMdiSubWindow* CreateMdiChild(QWidget* view, std::string_view base_name) {
  if (!frmTop || !view) return nullptr;
  std::set<std::string> taken;
  for (QWidget* w : frmTop->ChildWindows()) taken.insert(WindowName(w));
  std::string name(base_name);
  // Takes the first free suffix: with "list" and "list_1" open, the loop tries "list_1", then
  // settles on "list_2". Names must be unique because the window menu finds its window by name.
  for (int n = 1; taken.count(name) != 0; ++n) name = std::string(base_name) + "_" + std::to_string(n);
  view->setObjectName(ToQString(name));
  QMdiSubWindow* sub = frmTop->mdiArea()->addSubWindow(view);
  // Closing the subwindow deletes it together with the view, so code that keeps the view across a
  // close needs a QPointer.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

QMdiSubWindow* SubWindowOf(const QWidget* view) {
  if (!view) return nullptr;
  auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
  // The second test rules out other widgets inside the subwindow's frame: only its content view
  // counts.
  return (sub && sub->widget() == view) ? sub : nullptr;
}

// A view that was never tagged has no such property and reads as 0.
int WindowTag(const QWidget* view) { return view ? view->property(kTagProperty).toInt() : 0; }

void SetWindowTag(QWidget* view, int tag) {
  if (view) view->setProperty(kTagProperty, tag);
}

std::string WindowCaption(const QWidget* view) { return view ? FromQString(view->windowTitle()) : std::string(); }

void SetWindowCaption(QWidget* view, std::string_view caption) {
  if (view) view->setWindowTitle(ToQString(caption));
}

std::string WindowName(const QWidget* view) { return view ? FromQString(view->objectName()) : std::string(); }

void BringToFront(QWidget* view) {
  if (!view) return;
  if (QMdiSubWindow* sub = SubWindowOf(view)) {
    // Shown first, as the window may be hidden; a view outside the area takes the top-level path
    // below.
    sub->show();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    sub->raise();
    return;
  }
  view->show();
  view->raise();
  view->activateWindow();
}

void SetWindowOwner(QWidget* child, QWidget* owner) {
  if (!child || !owner) return;
  // The child is the connection's context, so if it dies first the connection goes with it and the
  // lambda never sees a dead pointer.
  QObject::connect(owner, &QObject::destroyed, child, [child] { CloseWindow(child); });
}

void AddWindowMenuItem(QWidget* form) {
  if (frmTop) frmTop->AddWindowMenuItem(form);
}
void RenameWindowMenuItem(int tag, std::string_view caption) {
  if (frmTop) frmTop->RenameWindowMenuItem(tag, caption);
}
void EnableUIByCaption(std::string_view caption, bool enable) {
  if (frmTop) frmTop->EnableUIByCaption(caption, enable);
}
void EnableUIByTag(int tag, bool enable) {
  if (frmTop) frmTop->EnableUIByTag(tag, enable);
}
void EnableMainMenu(bool enable) {
  if (frmTop) frmTop->EnableMainMenu(enable);
}
void DisableOtherChildrenByName(std::string_view name) {
  if (frmTop) frmTop->DisableOtherChildrenByName(name);
}

// ---- lock guards ----------------------------------------------------------------------------------------

UiLockGuard::UiLockGuard(int tag, bool main_menu_too) : held_(true), main_menu_(main_menu_too) {
  // The order matters: EnableMainMenu spares the update menu, and the call after it then disables
  // that one as well. The tagged window stays usable.
  if (main_menu_) EnableMainMenu(false);
  EnableUIByTag(tag, false);
}

UiLockGuard::~UiLockGuard() { Release(); }

void UiLockGuard::Release() {
  if (!held_) return;
  // Cleared before the work, so an early Release followed by the destructor unlocks once only.
  held_ = false;
  if (main_menu_) EnableMainMenu(true);
  // The empty caption is a filler, since enabling does not look at it.
  EnableUIByCaption("", true);
}

// Locks the menus except the update menu, and closing the frame; child windows stay enabled.
MainMenuLockGuard::MainMenuLockGuard() : held_(true) { EnableMainMenu(false); }
MainMenuLockGuard::~MainMenuLockGuard() { Release(); }
void MainMenuLockGuard::Release() {
  if (!held_) return;
  held_ = false;
  EnableMainMenu(true);
}

}  // namespace kelto
