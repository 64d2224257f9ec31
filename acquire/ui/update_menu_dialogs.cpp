/*
 * Registers the update menu's dialogs and actions by name in the window registry. Each entry does
 * its whole job inside the opener call, modal dialogs included, and returns nullptr, so the
 * registry gets no window to keep.
 */
#include "acquire/ui/update_menu_dialogs.h"

#include <QDesktopServices>
#include <QUrl>
#include <optional>

#include "acquire/ui/aux_data_dialogs.h"
#include "acquire/ui/dialog_support.h"
#include "acquire/ui/track_adjust_dialog.h"
#include "acquire/ui/track_rebuild_dialogs.h"
#include "acquire/ui/version_dialogs.h"
#include "platform/net/http_get.h"
#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/window_registry.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Falls back to the main window when the opener names no owner.
QWidget* Parent(QWidget* owner) { return owner ? owner : frmTop; }

// A modal dialog created, shown and released by its opener.
template <typename Dialog, typename Create>
void RegisterModal(const char* form_name, Create create) {
  // create is captured by value because the registered opener outlives this call. The dialog lives
  // on the stack, so it is destroyed as soon as exec returns.
  RegisterWindowClass(form_name, [create](QWidget* owner) -> QWidget* {
    Dialog dialog(Parent(owner));
    create(dialog);
    dialog.exec();
    return nullptr;
  });
}

}  // namespace

void RegisterUpdateMenuDialogs() {
  RegisterModal<TfrBabaUpd>("TfrBabaUpd", [](TfrBabaUpd&) {});
  RegisterModal<TfrBbUpdrg>("TfrBbUpdrg", [](TfrBbUpdrg&) {});
  RegisterModal<TfrBbAdj>("TfrBbAdj", [](TfrBbAdj& d) { d.FormCreate(); });
  RegisterModal<TfrmSmbDtMk>("TfrmSmbDtMk", [](TfrmSmbDtMk& d) { d.FormCreate(); });
  RegisterModal<TfrmSDmk>("TfrmSDmk", [](TfrmSDmk& d) { d.FormCreate(); });
  // Not a RegisterModal entry, because this FormCreate can refuse: on false the dialog is released
  // without being shown.
  RegisterWindowClass("TfrNvDwn", [](QWidget* owner) -> QWidget* {
    TfrNvDwn dialog(Parent(owner));
    if (dialog.FormCreate()) dialog.exec();
    return nullptr;
  });
  RegisterModal<TfrVerInfo>("TfrVerInfo", [](TfrVerInfo&) {});
  RegisterWindowClass("CheckNewVersion", [](QWidget* owner) -> QWidget* {
    CheckNewVersion(Parent(owner));
    return nullptr;
  });
  RegisterWindowClass("LocalTrackTableDownload", [](QWidget* owner) -> QWidget* {
    DialogOutcome out;
    // If a file error cuts the download short, out keeps its default value and goes to ShowOutcome
    // like that.
    RunRequestShowingFileErrors(Parent(owner), "地方馬場データをダウンロードしています…"_sj,
                                [&](Progress& wait) { out = DownloadLocalTrackTable(wait); });
    ShowOutcome(out, Parent(owner));
    return nullptr;
  });
  RegisterWindowClass("SupportSiteTopPage", [](QWidget* owner) -> QWidget* {
    // A result here means the address cannot be used: its message is shown and no browser is
    // opened.
    if (const std::optional<DialogOutcome> unusable = UnusableSupportSite()) {
      ShowOutcome(*unusable, Parent(owner));
      return nullptr;
    }
    // Checked again on the very text handed to the desktop, which would open any scheme: the settings
    // file is read afresh at each use.
    const std::string url = SupportSiteUrl("");
    if (IsAllowedDownloadUrl(url)) QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    return nullptr;
  });
}

}  // namespace kelto
