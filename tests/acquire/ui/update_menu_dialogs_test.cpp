// The windows of the 更新 menu: the rebuild dialogs with their bar and cancel, the one-race adjustment, the
// two auxiliary-data builds, the version check against a loopback server, the update and version dialogs,
// their registration, the support site's top page, what each says with no site set or a refused one, and
// a screenshot of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <string>
#include <functional>
#include <vector>

#include "acquire/settings_file.h"
#include "acquire/ui/aux_data_dialogs.h"
#include "acquire/ui/track_adjust_dialog.h"
#include "acquire/ui/track_rebuild_dialogs.h"
#include "acquire/ui/update_menu_dialogs.h"
#include "acquire/ui/version_dialogs.h"
#include "figures/track_variant.h"
#include "platform/net/http_get.h"
#include "platform/net/sha256.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/acquire/ui/dialog_test_support.h"
#include "tests/common/widget_lookup.h"
#include "tests/common/loopback_http_server.h"
#include "tests/figures/figure_store_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::figure_test;
namespace fs = std::filesystem;

using test::Named;
using test::SaveShot;
using test::U;

// Stores four races with runners and records message boxes with their icons. The four races set
// the length of a full rebuild, so the bar checks below expect a maximum of 4.
class UpdateMenuDialogsTest : public FigureStore {
 protected:
  void SetUp() override {
    FigureStore::SetUp();
    // The values handed from window to window are global and outlive a test. They are reset here
    // and again in TearDown, so that neither an earlier nor a later test sees them.
    ResetWindowHandover();
    for (const char* race_num : {"01", "02", "03", "04"}) {
      Race race;
      race.race_num = race_num;
      StoreRaceWithRunners(race, ThreeAlike("1345", "349"));
    }
    // answer_ is read at the time of each message, not when the hook is set, so a test can change
    // the reply between two calls, such as No first and then Yes.
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      shown_.push_back(text);
      icons_.push_back(icon);
      return answer_;
    });
  }
  void TearDown() override {
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    FigureStore::TearDown();
  }
  std::vector<std::string> shown_;
  std::vector<MessageIcon> icons_;
  MessageResult answer_ = MessageResult::kOk;
};

TEST_F(UpdateMenuDialogsTest, AFullRebuildMovesTheBarAndACancelShowsInTheCaption) {
  TfrBabaUpd dialog;
  auto* start = Named<QPushButton>(&dialog, "btnStart");
  auto* cancel = Named<QPushButton>(&dialog, "btnCancel");
  auto* bar = Named<QProgressBar>(&dialog, "ProgressBar1");
  EXPECT_EQ(dialog.windowTitle(), U(u"馬場データの再作成"));
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  dialog.show();
  std::vector<int> values;
  bool shot = false;
  // Kept so that the replacement can still call the dialog's own pump, and so that the second run
  // can have it back.
  const auto pump = dialog.logic().outside.pump;
  dialog.logic().outside.pump = [&] {
    pump();
    // Without this the bar would follow the real clock, and a run shorter than a second might
    // never move it.
    dialog.Timer1Timer();  // the 1 s timer, without waiting for it
    values.push_back(bar->value());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_FALSE(start->isEnabled());
    // The pump may run several times at the same progress. The flag limits the caption check and
    // the screenshot to the first time.
    if (!shot && TrackBuildProgress == 1) {
      shot = true;
      EXPECT_EQ(dialog.windowTitle(), U(u"馬場データの再作成(馬場データ作成中)"));
      SaveShot(dialog, "rebuild_all_running.png");
    }
    // Cancels at two of four races, so the last value the bar shows is 2.
    if (TrackBuildProgress == 2) cancel->click();
  };
  start->click();
  EXPECT_EQ(bar->maximum(), 4);
  // At least three samples are needed for the bar to have shown 0, 1 and 2. The check also guards
  // front() and back() against an empty vector.
  ASSERT_GE(values.size(), 3u);
  EXPECT_EQ(values.front(), 0);
  EXPECT_EQ(values.back(), 2);
  EXPECT_EQ(dialog.windowTitle(), U(u"馬場データの再作成(馬場データの作成を中止しました)"));
  // The abort flag has to be down again after the cancelled run, so that it does not carry over
  // into the next one.
  EXPECT_FALSE(TrackBuildAbort);
  // A cancel is reported in the caption and brings up no message box; a full run does the reverse
  // and ends with a message.
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(cancel->isEnabled());
  SaveShot(dialog, "rebuild_all_cancelled.png");

  // Run again to the end.
  dialog.logic().outside.pump = pump;
  // The original pump is back, so nothing clicks cancel and the same dialog runs through. This
  // also shows that a cancelled dialog can be used again.
  start->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"馬場データ再作成が終了しました"_sj});
  EXPECT_EQ(bar->value(), 4);
  // The result holds two values of three characters, each followed by a blank.
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "04", ""), "+06 +06 ");
}

TEST_F(UpdateMenuDialogsTest, APeriodRebuild) {
  TfrBbUpdrg dialog;
  auto* from = Named<QDateEdit>(&dialog, "dtpFrmDate");
  auto* bar = Named<QProgressBar>(&dialog, "ProgressBar1");
  EXPECT_EQ(dialog.windowTitle(), U(u"期間内の馬場データ更新"));
  EXPECT_EQ(from->date(), QDate::currentDate());
  from->setDate(QDate(2023, 5, 21));
  // Both ends are the day of the stored races. The period includes its end days, so a range of one
  // day still has work to do.
  Named<QDateEdit>(&dialog, "dtpToDate")->setDate(QDate(2023, 5, 21));
  EXPECT_EQ(dialog.logic().from_date, "20230521");
  dialog.show();
  Named<QPushButton>(&dialog, "btnUpd")->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"馬場データ更新が終了しました"_sj});
  EXPECT_EQ(bar->value(), bar->maximum());
  SaveShot(dialog, "rebuild_period.png");
}

// What a rebuild dialog shows at the moment its closing message comes up.
struct DialogAtMessage {
  // The starting values are the opposite of a finished dialog: cancel on, the others off, the bar
  // at -1 of 0. If the message never came, ExpectFinished would fail and not pass by accident.
  bool cancel_enabled = true, close_enabled = false, run_enabled = false;
  int bar = -1, bar_max = 0;
};

// Clicks `run` and takes down the dialog's state from inside the message hook, the moment at which
// a user would see the box over it. Reading the state after click() would be too late, as it could
// not show whether the buttons changed before or after the message.
template <typename Dialog>
DialogAtMessage RunToTheClosingMessage(Dialog& dialog, QPushButton* run, const char* shot) {
  auto* cancel = Named<QPushButton>(&dialog, "btnCancel");
  auto* close = Named<QPushButton>(&dialog, "btnClose");
  auto* bar = Named<QProgressBar>(&dialog, "ProgressBar1");
  DialogAtMessage seen;
  int messages = 0;
  // Takes the place of the fixture's hook, so messages no longer reach shown_ here.
  SetMessageHookForTests([&](const std::string&, MessageIcon, MessageButtons) {
    ++messages;
    seen = {cancel->isEnabled(), close->isEnabled(), run->isEnabled(), bar->value(), bar->maximum()};
    test::SaveShot(dialog, shot);
    return MessageResult::kOk;
  });
  run->click();
  EXPECT_EQ(messages, 1);
  // The hook refers to local variables of this function and must not stay set after the return.
  SetMessageHookForTests(nullptr);
  return seen;
}

// A run that ended: cancel off, the run and close buttons back, the bar full.
void ExpectFinished(const DialogAtMessage& seen) {
  EXPECT_FALSE(seen.cancel_enabled);
  EXPECT_TRUE(seen.close_enabled);
  EXPECT_TRUE(seen.run_enabled);
  EXPECT_EQ(seen.bar, seen.bar_max);
}

TEST_F(UpdateMenuDialogsTest, TheClosingMessageComesOverTheFinishedDialog) {
  {
    SCOPED_TRACE("TfrBabaUpd");
    TfrBabaUpd dialog;
    dialog.show();
    ExpectFinished(RunToTheClosingMessage(dialog, Named<QPushButton>(&dialog, "btnStart"), "rebuild-all-end.png"));
  }
  {
    SCOPED_TRACE("TfrBbUpdrg");
    TfrBbUpdrg dialog;
    Named<QDateEdit>(&dialog, "dtpFrmDate")->setDate(QDate(2023, 5, 21));
    Named<QDateEdit>(&dialog, "dtpToDate")->setDate(QDate(2023, 5, 21));
    dialog.show();
    ExpectFinished(RunToTheClosingMessage(dialog, Named<QPushButton>(&dialog, "btnUpd"), "rebuild-period-end.png"));
    // The date pickers belong to the run controls and have to be usable again as well.
    EXPECT_TRUE(Named<QDateEdit>(&dialog, "dtpFrmDate")->isEnabled());
  }
}

TEST_F(UpdateMenuDialogsTest, AnAdjustmentOfPlusFiveChangesTheBbCell) {
  // The dialog gets its race through these global values, not through its constructor, so they
  // must be set before FormCreate(). They reappear in the caption as "2023.05.21 東京02R".
  TrackAdjustDate = "20230521";
  TrackAdjustRaceLabel = "東京02R"_sj;
  TfrBbAdj dialog;
  dialog.FormCreate();
  auto* rw = Named<QLineEdit>(&dialog, "edtAdRw");
  auto* ls = Named<QLineEdit>(&dialog, "edtAdLs");
  auto* update = Named<QPushButton>(&dialog, "btnUpd");
  auto* before_rw = Named<QLabel>(&dialog, "stxtBfRw");
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(dialog.windowTitle(), U(u"馬場調整- 2023.05.21 東京02R"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtFsRw")->text(), QStringLiteral("+06"));
  EXPECT_EQ(before_rw->text(), QStringLiteral("****"));
  dialog.show();
  rw->setFocus();
  // The key filter drops what is no sign or digit.
  for (const QString& key : {QStringLiteral("x"), QStringLiteral("5"), QStringLiteral(".")}) {
    // The key code is 0, so the character is carried by the event's text alone. Sending "x", "5"
    // and "." leaves just "5" in the field.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(rw, &press);
  }
  EXPECT_EQ(rw->text(), QStringLiteral("5"));
  ls->setText(QStringLiteral("-3"));
  // setText() does not emit textEdited, which Qt sends for typing only. The signal is emitted by
  // hand so that the dialog takes the new value as if typed.
  emit ls->textEdited(ls->text());
  update->click();
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "02", ""), "+05 -03 ");
  const std::string bb = test::ReadAll(BbFilePath("2023", "0521"));
  // Guards the two substr calls below. Cells are four bytes wide, so cell 14 starts 12 cells after
  // cell 2: 14 + 12 * 4 = 62.
  ASSERT_GE(bb.size(), 108u);
  EXPECT_EQ(bb.substr(14, 4), "+05T");  // cell 2
  EXPECT_EQ(bb.substr(62, 4), "-03T");  // cell 14
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtNwRw")->text(), QStringLiteral("+05"));
  // The "before" label does not follow the update: the new value shows in stxtNwRw, while this one
  // keeps what it had on opening.
  EXPECT_EQ(before_rw->text(), QStringLiteral("****"));
  SaveShot(dialog, "track_adjust.png");

  // 200 passes the key filter, being digits, and is refused only when the update is clicked.
  rw->setText(QStringLiteral("200"));
  emit rw->textEdited(rw->text());
  update->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"有効な値を入力してください"_sj});
  // Focus can be checked only while the window is active. Where the platform never activates it,
  // the second half lets the test pass.
  EXPECT_TRUE(rw->hasFocus() || !dialog.isActiveWindow());
}

TEST_F(UpdateMenuDialogsTest, TheNewcomerBuildRunsItsYears) {
  TfrmSmbDtMk dialog;
  dialog.FormCreate();
  auto* start = Named<QPushButton>(&dialog, "Button1");
  // The stored races all lie in 2023, so the year lists have a single entry.
  ASSERT_EQ(Named<QComboBox>(&dialog, "cboFromYear")->count(), 1);
  EXPECT_EQ(Named<QComboBox>(&dialog, "cboToYear")->currentText(), QStringLiteral("2023"));
  dialog.show();
  start->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"集計処理が終了しました"_sj});
  EXPECT_TRUE(fs::exists(FileDir + "shbdat/2023sbks.txt"));
  EXPECT_TRUE(start->isVisible());
  EXPECT_FALSE(Named<QPushButton>(&dialog, "btnCancel")->isVisible());
  SaveShot(dialog, "newcomer_stats.png");

  // Takes away the data folder to test a dialog that has no data. It must say so on opening and
  // leave its year list empty.
  fs::remove_all(DataDir);
  TfrmSmbDtMk without;
  without.FormCreate();
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_NE(shown_[1].find("存在しないため、補助データ作成を行えません。"_sj), std::string::npos);
  EXPECT_EQ(Named<QComboBox>(&without, "cboFromYear")->count(), 0);
}

TEST_F(UpdateMenuDialogsTest, TheSireBuildWritesTheMarkerAndTellsTheRanking) {
  TfrmSDmk dialog;
  dialog.FormCreate();
  auto* start = Named<QPushButton>(&dialog, "btnStart");
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(Named<QLabel>(&dialog, "lblmsg")->text(), U(u"データ作成は、レースデータ１年につき３分ほど要します"));
  QObject ranking;
  int told = 0;
  // Stands in for the open ranking window. The handler is set before the click because the notice
  // is sent during the run.
  AnswerNotice(&ranking, ProgramNotice::kSireAuxDataBuilt, [&] { ++told; });
  dialog.show();
  SaveShot(dialog, "sire_aux_before.png");
  start->click();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(fs::exists(DataDir + "sdmkfin.dat"));
  EXPECT_EQ(start->text(), U(u"補助データ作成完了"));
  EXPECT_FALSE(start->isEnabled());
  // At the end the count of finished items has to equal the total; comparing the two labels avoids
  // fixing a number here.
  EXPECT_EQ(Named<QLabel>(&dialog, "lbl_fin")->text(), Named<QLabel>(&dialog, "lbl_sum")->text());
  SaveShot(dialog, "sire_aux_done.png");

  // The marker file left by the first build is what a newly opened dialog goes by. Its button
  // reads 済 from the start, while the dialog that did the work shows 完了.
  TfrmSDmk again;
  again.FormCreate();
  auto* again_start = Named<QPushButton>(&again, "btnStart");
  EXPECT_EQ(again_start->text(), U(u"補助データ作成済"));
  EXPECT_FALSE(again_start->isEnabled());
}

TEST_F(UpdateMenuDialogsTest, AClosedSireBuildIsCancelledFirstAndWritesNoMarker) {
  TfrmSDmk dialog;
  dialog.FormCreate();
  auto* start = Named<QPushButton>(&dialog, "btnStart");
  dialog.show();
  // Queued before the click, so it fires when the build first lets events through, which puts the
  // close request in the middle of the run.
  QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
  start->click();
  // The marker stands for a complete build, so a cancelled one must not leave it; the start button
  // stays usable for another try.
  EXPECT_FALSE(fs::exists(DataDir + "sdmkfin.dat"));
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(dialog.Running());
  // The run has already ended when click() returns. The window itself goes away with the events
  // handled here.
  QApplication::processEvents();
  EXPECT_FALSE(dialog.isVisible());
}

// Takes what the program asks the desktop to open in a browser while it lives, instead of the desktop.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  // Qt calls the handler by its name, "Open", so Open must be a slot and the class needs Q_OBJECT.
  // That is also why this source file includes its own .moc at the end.
  OpenedUrls() {
    for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")})
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  // Gives both schemes back to the desktop, so no handler points at an object that is gone.
  ~OpenedUrls() override {
    for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")})
      QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList urls;

 public slots:
  void Open(const QUrl& url) { urls.push_back(url.toString()); }
};

// Points the support site at a loopback server owned by the test. Requests stay on this machine,
// and a test decides the answers through server_ before it opens a window.
class SupportSiteWindowsTest : public UpdateMenuDialogsTest {
 protected:
  void SetUp() override {
    UpdateMenuDialogsTest::SetUp();
    // Written after the base SetUp, since AppDir has to name the test's own program folder by
    // then.
    test::WriteAll(fs::path(AppDir) / "kelto2.ini", "[SUPPORT]\r\nurl=" + server_.BaseUrl() + "\r\n");
  }
  test::LoopbackHttpServer server_;
};

TEST_F(SupportSiteWindowsTest, TheTopPageOpensInTheBrowser) {
  RegisterUpdateMenuDialogs();
  OpenedUrls opened;
  OpenRegisteredWindow("SupportSiteTopPage");
  EXPECT_EQ(opened.urls, QStringList{QString::fromStdString(server_.BaseUrl() + "/kelto/")});
  EXPECT_TRUE(shown_.empty());
}

// A support site that is never to be asked anything: each test checks that nothing went to the network.
class NothingAskedWindowsTest : public UpdateMenuDialogsTest {
 protected:
  // The call counter is global and keeps running through the process, so its value is noted here
  // and compared in TearDown. The registration comes first, which leaves it outside the measured
  // span.
  void SetUp() override {
    UpdateMenuDialogsTest::SetUp();
    RegisterUpdateMenuDialogs();
    calls_ = HttpGetCallsForTests();
  }
  void TearDown() override {
    // Checked here so that a test built on this fixture cannot forget it.
    EXPECT_EQ(HttpGetCallsForTests(), calls_);  // nothing asked of the network
    UpdateMenuDialogsTest::TearDown();
  }
  // The check after start, made once per `before` (which may change the settings), says nothing, opens no
  // update dialog and leaves no window busy.
  void ExpectTheCheckAfterStartSilent(const std::vector<std::function<void()>>& before) {
    int opened = 0;
    // Stands in for the update dialog: it counts openings and returns no window. The entry refers
    // to a local variable and is dropped when TearDown clears the registry.
    RegisterWindowClass("TfrNvDwn", [&](QWidget*) -> QWidget* {
      ++opened;
      return nullptr;
    });
    for (const auto& change : before) {
      // The change comes before the check, so each round is made with its own settings.
      change();
      CheckNewVersion(nullptr);
    }
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(BusyWindows().empty());
  }
  long long calls_ = 0;
};

// No [SUPPORT] url: the program folder's settings file holds other keys only.
class NoSupportSiteWindowsTest : public NothingAskedWindowsTest {
 protected:
  void SetUp() override {
    NothingAskedWindowsTest::SetUp();
    test::WriteAll(fs::path(AppDir) / "kelto2.ini", "[SUPPORT]\r\nurl=\r\n[WINDOW]\r\nupdchk=1\r\n");
  }
};

TEST_F(NoSupportSiteWindowsTest, TheTopPageAndTheTableDownloadSayNoSiteIsSetAndOpenNothing) {
  OpenedUrls opened;
  for (const char* form : {"SupportSiteTopPage", "LocalTrackTableDownload"}) {
    SCOPED_TRACE(form);
    shown_.clear();
    icons_.clear();
    OpenRegisteredWindow(form);
    EXPECT_EQ(shown_, std::vector<std::string>{NoSupportSite().message});
    // A site that is not set is only an information; a refused address, tested further down, comes
    // with a warning icon.
    EXPECT_EQ(icons_, std::vector<MessageIcon>{MessageIcon::kInformation});
  }
  EXPECT_TRUE(opened.urls.isEmpty());
  EXPECT_FALSE(fs::exists(FileDir + "babadif.csv"));

  // As the user sees it.
  SetMessageHookForTests(nullptr);
  QString text;
  // The real message box blocks in its own event loop, so the answer must be queued beforehand.
  // The timer fires inside that loop, reads the text and presses OK, which lets the call below
  // return.
  QTimer::singleShot(0, [&text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    test::SaveShotFile(*box, "no_support_site_message.png");
    box->button(QMessageBox::Ok)->click();
  });
  OpenRegisteredWindow("SupportSiteTopPage");
  EXPECT_EQ(text, U(u"サポートサイトが設定されていません。\nサポートサイトのアドレスは kelto2.ini の [SUPPORT] url で設定します。"));
}

TEST_F(NoSupportSiteWindowsTest, TheUpdateDialogSaysNoSiteIsSetWithItsDownloadOff) {
  TfrNvDwn dialog;
  // A missing site does not stop the dialog from opening. FormCreate() still succeeds, and the
  // reason appears in the label, not in a message box.
  EXPECT_TRUE(dialog.FormCreate());
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtMsg")->text(),
            U(u"サポートサイトが設定されていません。\nサポートサイトのアドレスは kelto2.ini の [SUPPORT] url で設定します。"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtNowVer")->text(), QStringLiteral("2.01"));
  EXPECT_FALSE(Named<QPushButton>(&dialog, "btnDownload")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(&dialog, "btnClose")->isEnabled());
  EXPECT_TRUE(shown_.empty());
  dialog.show();
  SaveShot(dialog, "new_version_no_support_site.png");
}

TEST_F(NoSupportSiteWindowsTest, TheCheckAfterStartStaysSilent) { ExpectTheCheckAfterStartSilent({[] {}}); }

// Addresses HttpGet refuses, each as [SUPPORT] url holds it: plain HTTP to another machine, another
// scheme even to this machine, a blank inside, no scheme.
const char* const kRefusedAddresses[] = {"http://support.example.com", "ftp://127.0.0.1/kelto",
                                         "https://support example.com", "support.example.com"};

// The first refused address's message as the user reads it.
QString RefusedExampleText() {
  return U(u"サポートサイトのアドレス（http://support.example.com）は使えません。\n"
           u"使えるのは空白のない https:// のアドレス（このコンピュータへは http:// も）だけです。\n"
           u"サポートサイトのアドレスは kelto2.ini の [SUPPORT] url で設定します。");
}

// The program folder's settings file with [SUPPORT] url `address` alone.
void WriteSupportAddress(const std::string& address) {
  // Replaces the whole file, so nothing of the address before it remains.
  test::WriteAll(fs::path(AppDir) / "kelto2.ini", "[SUPPORT]\r\nurl=" + address + "\r\n");
}

// The text of the message box `show` brings up, shown as the user sees it (no hook) and saved as `shot`.
QString RealMessageText(const std::function<void()>& show, const std::string& shot) {
  // The hook stays off after this function returns, so the recorded list gets no more messages.
  // Callers use it as the last part of their test.
  SetMessageHookForTests(nullptr);
  QString text;
  // Has to be queued before show(), which does not come back until the box is answered.
  QTimer::singleShot(0, [&text, &shot] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    test::SaveShotFile(*box, shot);
    box->button(QMessageBox::Ok)->click();
  });
  show();
  return text;
}

// [SUPPORT] url set to an address that is refused (each test goes through kRefusedAddresses).
using RefusedSupportSiteWindowsTest = NothingAskedWindowsTest;

TEST_F(RefusedSupportSiteWindowsTest, TheTopPageAndTheTableDownloadSayWhyTheAddressIsRefusedAndOpenNothing) {
  OpenedUrls opened;
  for (const char* address : kRefusedAddresses) {
    WriteSupportAddress(address);
    for (const char* form : {"SupportSiteTopPage", "LocalTrackTableDownload"}) {
      // Names both the address and the window in a failure, as the two loops give eight
      // combinations.
      SCOPED_TRACE(std::string(address) + " " + form);
      shown_.clear();
      icons_.clear();
      OpenRegisteredWindow(form);
      EXPECT_EQ(shown_, std::vector<std::string>{RefusedSupportSite(address).message});
      EXPECT_EQ(icons_, std::vector<MessageIcon>{MessageIcon::kWarning});
    }
  }
  EXPECT_TRUE(opened.urls.isEmpty());
  EXPECT_FALSE(fs::exists(FileDir + "babadif.csv"));

  // As the user sees it.
  WriteSupportAddress(kRefusedAddresses[0]);
  EXPECT_EQ(RealMessageText([] { OpenRegisteredWindow("SupportSiteTopPage"); }, "refused_support_site_message.png"),
            RefusedExampleText());
  EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(RefusedSupportSiteWindowsTest, TheUpdateDialogSaysWhyTheAddressIsRefusedWithItsDownloadOff) {
  for (const char* address : kRefusedAddresses) {
    SCOPED_TRACE(address);
    WriteSupportAddress(address);
    TfrNvDwn dialog;
    EXPECT_TRUE(dialog.FormCreate());
    QString expected = ToQString(RefusedSupportSite(address).message);
    // The message box text uses CR LF line ends, while the label holds plain LF, so the expected
    // text is converted before the comparison.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(Named<QLabel>(&dialog, "stxtMsg")->text(), expected);
    EXPECT_EQ(Named<QLabel>(&dialog, "stxtNewVer")->text(), QString());
    EXPECT_FALSE(Named<QPushButton>(&dialog, "btnDownload")->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(&dialog, "btnClose")->isEnabled());
    EXPECT_TRUE(shown_.empty());
    // Compares pointers, not texts. That works because `address` comes from the same array.
    if (address == kRefusedAddresses[0]) {
      EXPECT_EQ(expected, RefusedExampleText());
      dialog.show();
      SaveShot(dialog, "new_version_refused_support_site.png");
    }
  }
}

TEST_F(RefusedSupportSiteWindowsTest, TheCheckAfterStartStaysSilent) {
  std::vector<std::function<void()>> addresses;
  // The address is captured by value, so each function keeps its own one after the loop has moved
  // on.
  for (const char* address : kRefusedAddresses) addresses.push_back([address] { WriteSupportAddress(address); });
  ExpectTheCheckAfterStartSilent(addresses);
}

TEST_F(SupportSiteWindowsTest, AnAddressRefusedSinceTheUpdateDialogOpenedIsNotAskedAndTheDownloadSaysWhy) {
  // The last field of updnote.csv carries the SHA-256 of these bytes, so the list and the file
  // served have to be built from the same string.
  const std::string installer = "self-extracting bytes";
  server_.Set("/kelto/updnote.csv", 200, "KELTO2,2.10,k210.exe,2026/12/01,12.5," + Sha256Hex(installer) + "\r\n");
  server_.Set("/kelto/k210.exe", 200, installer);
  TfrNvDwn dialog;
  // Sends the download to a folder inside the test's root in place of the real desktop.
  dialog.desktop_folder = (root_ / "desk").string();
  fs::create_directories(dialog.desktop_folder);
  // The dialog opens with the working address, so its download button is on. The address is
  // changed underneath it only afterwards.
  ASSERT_TRUE(dialog.FormCreate());
  auto* download = Named<QPushButton>(&dialog, "btnDownload");
  ASSERT_TRUE(download->isEnabled());
  dialog.show();
  // Two counters are noted. The server's list shows requests that reached it, while the call
  // counter also catches an attempt to reach some other address.
  const std::size_t asked = server_.Requests().size();
  const long long calls = HttpGetCallsForTests();
  for (const char* address : kRefusedAddresses) {
    SCOPED_TRACE(address);
    WriteSupportAddress(address);
    shown_.clear();
    icons_.clear();
    // The setting must be read again at the click. Using the address from the opening would send a
    // request to the server, and both counters would show it.
    download->click();
    EXPECT_EQ(shown_, std::vector<std::string>{RefusedSupportSite(address).message});
    EXPECT_EQ(icons_, std::vector<MessageIcon>{MessageIcon::kWarning});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(download->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(&dialog, "btnClose")->isEnabled());
  }
  EXPECT_EQ(HttpGetCallsForTests(), calls);
  EXPECT_EQ(server_.Requests().size(), asked);
  EXPECT_TRUE(fs::is_empty(dialog.desktop_folder));

  // As the user sees it, over the dialog.
  WriteSupportAddress(kRefusedAddresses[0]);
  EXPECT_EQ(RealMessageText([download] { download->click(); }, "new_version_download_refused_support_site.png"),
            RefusedExampleText());
  EXPECT_TRUE(fs::is_empty(dialog.desktop_folder));
}

TEST_F(SupportSiteWindowsTest, TheVersionCheckAsksAndOpensTheUpdateDialog) {
  // The line has no hash field. The version check needs only the version, here 2.10 against the
  // running 2.01.
  server_.Set("/kelto/updnote.csv", 200, "KELTO2,2.10,k210.exe,2026/12/01,12.5\r\n");
  int opened = 0;
  RegisterWindowClass("TfrNvDwn", [&](QWidget*) -> QWidget* {
    ++opened;
    return nullptr;
  });
  // With No the question is asked and nothing opens; with Yes the same check opens the dialog
  // once.
  answer_ = MessageResult::kNo;
  CheckNewVersion(nullptr);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "KELTO2の最新バージョン [2.10] が公開されています\r\nダウンロード画面を開きますか？"_sj);
  EXPECT_EQ(icons_[0], MessageIcon::kQuestion);
  EXPECT_EQ(opened, 0);
  answer_ = MessageResult::kYes;
  CheckNewVersion(nullptr);
  EXPECT_EQ(opened, 1);

  // Nothing newer, or no site: not a word.
  shown_.clear();
  // The same version as the running one, so there is nothing to offer. The 503 below stands for a
  // site that fails, which must stay just as quiet.
  server_.Set("/kelto/updnote.csv", 200, "KELTO2,2.01,k201.exe\r\n");
  CheckNewVersion(nullptr);
  server_.Set("/kelto/updnote.csv", 503, "");
  CheckNewVersion(nullptr);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(SupportSiteWindowsTest, TheUpdateDialogSavesAVerifiedInstaller) {
  const std::string installer = "self-extracting bytes";
  // The date is quoted here and contains a time, so the fields after it are read correctly only if
  // quotes are respected.
  server_.Set("/kelto/updnote.csv", 200, "KELTO2,2.10,k210.exe,\"2026/12/01 10:00\",12.5," + Sha256Hex(installer) + "\r\n");
  server_.Set("/kelto/k210.exe", 200, installer);
  TfrNvDwn dialog;
  dialog.desktop_folder = (root_ / "desk").string();
  fs::create_directories(dialog.desktop_folder);
  dialog.FormCreate();
  auto* download = Named<QPushButton>(&dialog, "btnDownload");
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtNowVer")->text(), QStringLiteral("2.01"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtNewVer")->text(), QStringLiteral("2.10"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtMsg")->text(), U(u"KELTO2の最新版が公開されています。"));
  EXPECT_TRUE(download->isEnabled());
  EXPECT_EQ(dialog.size(), QSize(582, 231));
  dialog.show();
  SaveShot(dialog, "new_version.png");
  download->click();
  ASSERT_EQ(shown_.size(), 1u);
  // Compares only the beginning, so that the rest of the message may vary.
  EXPECT_EQ(shown_[0].substr(0, ("ダウンロードに成功しました"_sj).size()), "ダウンロードに成功しました"_sj);
  EXPECT_EQ(test::ReadAll(fs::path(dialog.desktop_folder) / "k210.exe"), installer);
  // A successful download closes the dialog, unlike a refused or cancelled one, which leaves it
  // open.
  EXPECT_FALSE(dialog.isVisible());
}

// The wait window of a request once it shows, or null.
QDialog* VisibleRequestWait() {
  // The wait window is created inside the request and is not handed out, so it is looked for by
  // object name among the top-level windows. A hidden one does not count.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("frRequestWait") && w->isVisible()) return qobject_cast<QDialog*>(w);
  return nullptr;
}

// Watches for the wait window while a request runs; when it shows, `seen` runs and its 中止 is clicked.
class CancelWhenTheWaitShows {
 public:
  // Must be created before the blocking call it is to interrupt, because the timer starts here and
  // then fires in that call's event loop. It looks every 20 ms and acts once.
  explicit CancelWhenTheWaitShows(std::function<void(QDialog&)> seen = {}) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this, seen] {
      QDialog* wait = VisibleRequestWait();
      if (!wait) return;
      // Stopped before `seen` runs: a callback that takes a screenshot handles events, and a live
      // timer would then enter this function a second time.
      timer_.stop();
      shown_ = true;
      if (seen) seen(*wait);
      wait->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    timer_.start();
  }
  bool shown() const { return shown_; }

 private:
  QTimer timer_;
  bool shown_ = false;
};

double SecondsSince(const QElapsedTimer& t) { return static_cast<double>(t.elapsed()) / 1000.0; }

TEST_F(SupportSiteWindowsTest, ASlowInstallerWaitsInAWindowWhoseCancelStopsIt) {
  const std::string installer(4000, 'x');
  server_.Set("/kelto/updnote.csv", 200, "KELTO2,2.10,k210.exe,2026/12/01,12.5," + Sha256Hex(installer) + "\r\n");
  // The answer arrives slowly enough for the wait window to appear, and the 5 second limit below
  // shows that the cancel cut the request short.
  server_.SetTrickle("/kelto/k210.exe", installer, std::chrono::milliseconds(2));  // several seconds
  TfrNvDwn dialog;
  dialog.desktop_folder = (root_ / "desk").string();
  fs::create_directories(dialog.desktop_folder);
  ASSERT_TRUE(dialog.FormCreate());
  auto* download = Named<QPushButton>(&dialog, "btnDownload");
  auto* close = Named<QPushButton>(&dialog, "btnClose");
  dialog.show();
  bool modal = false, buttons_off = false;
  // Modality and the greyed buttons exist only while the request runs, so they are noted from
  // inside the wait and checked afterwards.
  CancelWhenTheWaitShows cancel([&](QDialog& wait) {
    modal = wait.windowModality() == Qt::ApplicationModal;
    buttons_off = !download->isEnabled() && !close->isEnabled();
    SaveShot(wait, "request_wait.png");
  });
  QElapsedTimer took;
  took.start();
  download->click();
  EXPECT_LT(SecondsSince(took), 5.0);
  EXPECT_TRUE(cancel.shown());
  EXPECT_TRUE(modal);
  EXPECT_TRUE(buttons_off);
  EXPECT_TRUE(shown_.empty());  // a cancel says nothing
  // No part of the installer may remain in the folder after a cancel.
  EXPECT_TRUE(fs::is_empty(dialog.desktop_folder));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(download->isEnabled());
  EXPECT_TRUE(close->isEnabled());
  EXPECT_EQ(VisibleRequestWait(), nullptr);
}

TEST_F(SupportSiteWindowsTest, ACancelledOpeningOrTableDownloadShowsNothing) {
  // Neither address gives an answer, so both requests stay in their wait until the cancel is
  // clicked.
  server_.SetStall("/kelto/updnote.csv");
  server_.SetStall("/kelto/babadif.csv");
  RegisterUpdateMenuDialogs();
  // Were the update dialog shown after a cancelled opening, this would close it and count it.
  int dialogs = 0;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("frNvDwn") && w->isVisible()) {
        // Counting alone would not do: an update dialog that did open would hold up
        // OpenRegisteredWindow, so it is closed as well and the failure shows in the count.
        ++dialogs;
        w->close();
      }
  });
  closer.start();
  for (const char* form : {"TfrNvDwn", "LocalTrackTableDownload"}) {
    SCOPED_TRACE(form);
    const std::string shot = std::string("request_wait_") + form + ".png";
    // A new watcher for each window, since one stops its timer after its first click.
    CancelWhenTheWaitShows cancel([&shot](QDialog& wait) { SaveShot(wait, shot.c_str()); });
    QElapsedTimer took;
    took.start();
    OpenRegisteredWindow(form);
    EXPECT_LT(SecondsSince(took), 5.0);
    EXPECT_TRUE(cancel.shown());
  }
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(fs::exists(FileDir + "babadif.csv"));
}

TEST_F(SupportSiteWindowsTest, TheCheckAfterStartLeavesTheProgramUsableAndClosingTheMainWindowCancelsIt) {
  server_.SetStall("/kelto/updnote.csv");
  QWidget main_window;
  main_window.show();
  // While the check waits, timers run; closing the main window cancels every busy window's loop, as here.
  int ticks = 0;
  bool busy_while_waiting = false, wait_shown = false;
  QTimer tick;
  // Ten ticks of 100 ms make about one second before the cancel. The lower limit of 0.9 s leaves
  // room for timer inaccuracy and proves that the check really waited.
  tick.setInterval(100);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    // Both flags keep a hit from any tick, so a state that lasts only a moment is not missed.
    busy_while_waiting = busy_while_waiting || !BusyWindows().empty();
    wait_shown = wait_shown || VisibleRequestWait() != nullptr;
    if (ticks == 10) CancelAllBusyWindows();
  });
  tick.start();
  QElapsedTimer took;
  took.start();
  CheckNewVersion(&main_window);
  EXPECT_GE(SecondsSince(took), 0.9);
  EXPECT_LT(SecondsSince(took), 5.0);
  // The count stops at the tick that cancelled, so the check returned before another 100 ms had
  // passed.
  EXPECT_EQ(ticks, 10);
  EXPECT_TRUE(busy_while_waiting);
  EXPECT_FALSE(wait_shown);  // the check says nothing, not even that it waits
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(BusyWindows().empty());
}

TEST_F(SupportSiteWindowsTest, TheVersionDialogAndTheRegistrations) {
  // Set before the dialog is built, whose constructor fills the labels. The version is shown
  // without its leading zero and with dots: 0490 becomes 4.9.0.
  JVLinkVersion = "0490";
  TfrVerInfo dialog;
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtJVver")->text(), QStringLiteral("4.9.0"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtAppVer")->text(), QStringLiteral("Version 2.01"));
  dialog.show();
  SaveShot(dialog, "version_info.png");
  // Undoes the version set above, which is global and would otherwise stay for later tests.
  ResetSettingsMirrors();

  RegisterUpdateMenuDialogs();
  for (const char* name : {"TfrBabaUpd", "TfrBbUpdrg", "TfrBbAdj", "TfrmSmbDtMk", "TfrmSDmk", "TfrNvDwn", "TfrVerInfo",
                           "LocalTrackTableDownload", "CheckNewVersion", "SupportSiteTopPage"})
    EXPECT_TRUE(IsWindowClassRegistered(name)) << name;
  // The table download through the registry: a broken answer leaves no table.
  server_.Set("/kelto/babadif.csv", 200, "garbage\r\n");
  // The server answers with status 200, so only the contents tell that this is no table. The error
  // is shown and no babadif.csv may be written.
  OpenRegisteredWindow("LocalTrackTableDownload");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(icons_[0], MessageIcon::kError);
  EXPECT_FALSE(fs::exists(FileDir + "babadif.csv"));
}

}  // namespace
}  // namespace kelto

#include "update_menu_dialogs_test.moc"
