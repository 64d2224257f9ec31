#include "app/ui/window_catalog.h"

#include "acquire/ui/data_conv_dialog.h"
#include "acquire/ui/data_get_dialog.h"
#include "acquire/ui/settings_dialog.h"
#include "acquire/ui/update_menu_dialogs.h"
#include "export/ui/backtest_window.h"
#include "export/ui/race_card_export_dialogs.h"
#include "people/ui/breeding_window.h"
#include "people/ui/jockey_window.h"
#include "people/ui/owner_breeder_list_windows.h"
#include "people/ui/owner_breeder_window.h"
#include "people/ui/person_list_windows.h"
#include "people/ui/sire_ranking_window.h"
#include "people/ui/trainer_window.h"
#include "racecard/ui/course_window.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_list_window.h"
#include "racecard/ui/race_video_popup_menu.h"
#include "records/ui/graded_race_list_window.h"
#include "records/ui/horse_window.h"
#include "records/ui/local_race_search_window.h"
#include "records/ui/race_result_window.h"
#include "records/ui/race_search_window.h"
#include "records/ui/record_time_list_window.h"
#include "records/ui/training_video_list_window.h"
#include "records/ui/win5_history_window.h"
#include "records/ui/win5_window.h"

namespace kelto {

void RegisterProgramWindows(JVLink& jvlink) {
  // Each call registers one window (or a few related ones) by form name; none opens a window, so the order
  // does not matter: a window looks another up only when the user asks for it, after all are registered.
  RegisterSettingsDialog(jvlink);
  RegisterDataGetDialog(jvlink);
  RegisterDataConvDialog(jvlink);
  RegisterUpdateMenuDialogs();
  RegisterRaceListWindows();
  RegisterRaceCardWindow(jvlink);
  InstallRaceVideoPopup();
  RegisterCourseWindow(&jvlink);
  RegisterRecordTimeListWindow();
  RegisterGradedRaceListWindow();
  RegisterLocalRaceSearchWindow();
  RegisterRaceResultWindows(&jvlink);
  RegisterRecordSearchWindows();
  RegisterWin5Window();
  RegisterWin5HistoryWindow();
  RegisterTrainingVideoListWindow(&jvlink);
  RegisterJockeyWindow();
  RegisterOwnerBreederWindows(&jvlink);
  RegisterHorseWindow(&jvlink);
  RegisterBreedingWindow();
  RegisterTrainerWindow();
  RegisterSireRankingWindow();
  RegisterPersonListWindows();
  RegisterOwnerBreederListWindows();
  RegisterExportWindows();
  RegisterBacktestWindow();
}

}  // namespace kelto
