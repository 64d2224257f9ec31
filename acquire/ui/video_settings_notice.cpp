/*
 * Hooks a window up to the video settings notice with one callback that reads caption, control and
 * labels afresh each time and hands the resulting button states to `apply`.
 */
#include "acquire/ui/video_settings_notice.h"

#include "acquire/settings_file.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/window_registry.h"

namespace kelto {

void AnswerVideoSettingsNotice(QWidget* window, JVLink* jvlink, std::function<VideoWindowLabels()> labels,
                               std::function<void(const VideoButtonStates&)> apply) {
  AnswerNotice(window, ProgramNotice::kVideoSettingsChanged,
               [window, jvlink, labels = std::move(labels), apply = std::move(apply)] {
                 const VideoWindowKind kind = VideoWindowKindOf(WindowCaption(window));
                 if (kind == VideoWindowKind::kOther) return;
                 // Looked up at the notice, not at registration, so frmTop may still be null when
                 // the window registers.
                 JVLink* control = jvlink ? jvlink : (frmTop ? frmTop->jvlink() : nullptr);
                 if (!control) {
                   apply(VideoButtonStates{});  // nothing could be asked or played
                   return;
                 }
                 // Calling an empty std::function would throw, so blank labels stand in for it.
                 const VideoWindowLabels l = labels ? labels() : VideoWindowLabels{};
                 apply(VideoButtonsAfterSettingsChange(kind, l.date, l.race, l.start_time, VideoEnabled,
                                                       JVLinkVersionNumber(), *control));
               });
}

}  // namespace kelto
