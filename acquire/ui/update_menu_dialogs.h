#pragma once
// Registers the windows of the 更新 and ヘルプ menus that this folder builds: "TfrBabaUpd", "TfrBbUpdrg",
// "TfrBbAdj", "TfrmSmbDtMk", "TfrmSDmk", "TfrNvDwn", "TfrVerInfo", and the menu actions without a window of
// their own: "LocalTrackTableDownload", "CheckNewVersion" (the start-up timer) and "SupportSiteTopPage".
namespace kelto {

void RegisterUpdateMenuDialogs();

}  // namespace kelto
