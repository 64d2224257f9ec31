#pragma once
// The MDI frame every view lives in: the window list of the 表示 menu, the child-window locks and the
// main-menu lock. The main window (TfrmTop) derives from MdiFrame and adds its menus and start-up; views
// reach the frame through `frmTop` without including the main window.
//
// A child window ("form") is the view widget inside a QMdiSubWindow of the frame's area. Its name is the
// widget's object name (unique among open windows), its caption the widget's window title, its number
// (tag) a property set with SetWindowTag. Texts cross this interface as CP932. A child the area brings to
// the front after a maximised one is maximised too, unless its sub-window has no maximise button.
#include <QMainWindow>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace kelto {

class JVLink;

class MdiFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit MdiFrame(JVLink* jvlink = nullptr, QWidget* parent = nullptr);
  ~MdiFrame() override;

  QMdiArea* mdiArea() const { return mdi_area_; }

  // ---- child windows ----

  // Every child view of the area, in the area's creation order.
  std::vector<QWidget*> ChildWindows() const;
  // The child view with this name; nullptr when none.
  QWidget* FindChildWindow(std::string_view name) const;

  // ---- window list ----

  // Appends to the window-list menu an item for the child view `form`: caption = its caption now, name
  // = its name, tag = its number. The item belongs to the window and disappears with it.
  void AddWindowMenuItem(QWidget* form);
  // The window-list item with this tag (from the third item of the menu on) gets a new caption.
  void RenameWindowMenuItem(int tag, std::string_view caption);
  // Position of the item in the window-list menu: 0 and 1 (the fixed item and its separator) do nothing;
  // otherwise the child window whose name equals the item's name is shown and brought to the front.
  void WindowMenuItemClick(QAction* item);
  // The window-list items after the fixed ones, in menu order.
  std::vector<QAction*> WindowListItems() const;

  // ---- locks ----

  // Enables every child window: its sub-window and the view itself.
  void EnableAllChildren();
  // Disable every child window whose caption / tag / name differs from the argument. An empty caption
  // disables every child whose caption is not empty.
  void DisableOtherChildrenByCaption(std::string_view caption);
  void DisableOtherChildrenByTag(int tag);
  void DisableOtherChildrenByName(std::string_view name);
  // false: the other child windows, all six top menus and the video poll are disabled / stopped.
  // true: every child window and the six top menus are enabled and the video poll restarts when wanted.
  // Locks do not nest: one release undoes any number of locks, and either routine may release.
  void EnableUIByCaption(std::string_view caption, bool enable);
  void EnableUIByTag(int tag, bool enable);
  // Five top menus (all but the update menu) and the close request of the main window. While disabled,
  // closing the main window is refused.
  void EnableMainMenu(bool enable);
  bool IsCloseLocked() const { return close_locked_; }

  // ---- menu items ----

  // A menu item by its name ("mnuCsvOut", "mnuRce", ...); nullptr when there is none.
  QAction* FindMenuItem(std::string_view item_name) const;
  // Enables or disables an item (the race card and the download dialogs do this). An item whose window is
  // not part of the program stays disabled.
  virtual void SetMenuItemEnabled(std::string_view item_name, bool enable);
  void SetMenuItemChecked(std::string_view item_name, bool checked);

  // The data control of the program (nullptr in frames without one).
  JVLink* jvlink() const { return jvlink_; }

  // ---- the race-video poll ----

  // Starts or stops the poll timer (the settings and download dialogs use this too).
  virtual void SetVideoPollRunning(bool running) = 0;

 protected:
  // The subclass hands over its menus once they exist: the six top menus in order, the window-list menu
  // (whose first two items are fixed) and the update menu (which EnableMainMenu leaves alone).
  void SetFrameMenus(std::vector<QMenu*> top_menus, QMenu* window_list_menu, QMenu* update_menu);
  // Whether a release should restart the video poll.
  virtual bool VideoPollWanted() const = 0;
  // The first half of a close request of the main window. False when the close cannot go ahead now: the
  // main-menu lock holds (the request is refused), or windows are busy (their loops are cancelled and the
  // main window is asked to close again once they have returned). True when every child window has been
  // asked to close: the caller saves its state and accepts the event.
  bool PrepareShutdown(QCloseEvent* event);

 private:
  void SetTopMenusEnabled(bool enable, bool keep_update_menu);

  JVLink* jvlink_;
  QMdiArea* mdi_area_;
  std::vector<QPointer<QMenu>> top_menus_;
  QPointer<QMenu> window_list_menu_;
  QPointer<QMenu> update_menu_;
  bool close_locked_ = false;
};

// The main window while it exists (nullptr before and after, and in tests that have none).
extern MdiFrame* frmTop;

// ---- helpers for child views ----------------------------------------------------------------------------

// Puts `view` into a new MDI sub-window of frmTop's area (the sub-window deletes itself, and the view,
// when closed) and gives the view a name unique among the open windows: `base_name`, or base_name + "_"
// + a number when that name is taken. The sub-window is not shown yet. nullptr when there is no frame.
QMdiSubWindow* CreateMdiChild(QWidget* view, std::string_view base_name);
// The sub-window of a child view (nullptr when it has none).
QMdiSubWindow* SubWindowOf(const QWidget* view);

// A child view's window number (its Tag); 0 when none was set.
int WindowTag(const QWidget* view);
void SetWindowTag(QWidget* view, int tag);
// A child view's caption and name as CP932.
std::string WindowCaption(const QWidget* view);
void SetWindowCaption(QWidget* view, std::string_view caption);
std::string WindowName(const QWidget* view);

// Shows the child view and brings it to the front.
void BringToFront(QWidget* view);
// `child` closes when `owner` goes away (a busy child is cancelled first and closes after its loop).
void SetWindowOwner(QWidget* child, QWidget* owner);

// frmTop's services for views that may run without a frame (tests): each does nothing when frmTop is null.
void AddWindowMenuItem(QWidget* form);
void RenameWindowMenuItem(int tag, std::string_view caption);
void EnableUIByCaption(std::string_view caption, bool enable);
void EnableUIByTag(int tag, bool enable);
void EnableMainMenu(bool enable);
void DisableOtherChildrenByName(std::string_view name);

// Lock guards: every exit of the work releases the lock.
// UiLockGuard: EnableUIByTag(tag, false) (with EnableMainMenu(false) first when `main_menu_too`); released
// with EnableMainMenu(true) (when taken) and EnableUIByCaption("", true).
class UiLockGuard {
 public:
  explicit UiLockGuard(int tag, bool main_menu_too = false);
  ~UiLockGuard();
  UiLockGuard(const UiLockGuard&) = delete;
  UiLockGuard& operator=(const UiLockGuard&) = delete;
  // Releases now instead of at the end of the scope.
  void Release();

 private:
  bool held_;
  bool main_menu_;
};

// MainMenuLockGuard: EnableMainMenu(false) for its lifetime (the download dialog's lock).
class MainMenuLockGuard {
 public:
  MainMenuLockGuard();
  ~MainMenuLockGuard();
  MainMenuLockGuard(const MainMenuLockGuard&) = delete;
  MainMenuLockGuard& operator=(const MainMenuLockGuard&) = delete;
  void Release();

 private:
  bool held_;
};

}  // namespace kelto
