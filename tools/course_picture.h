#pragma once
// Course pictures for the synthetic data source: a small GIF of an oval track (turf green or dirt brown)
// with the finish post and the start of the distance marked, and a short explanation text in CP932.
#include <string>

namespace kelto {

// The GIF file bytes (GIF89a, four colours, LZW-compressed) of a course of `kyori` metres.
std::string CoursePictureGif(bool turf, int kyori, bool left_handed);

// The explanation shown beside the picture, e.g. "東京芝1600m（左回り）：..." (CP932).
std::string CourseExplanation(const std::string& course_name, bool turf, int kyori, bool left_handed);

// A GIF of `width` x `height` pixels from palette indexes (0-3) and a four-colour palette (RGB bytes).
std::string EncodeGif(int width, int height, const std::string& pixels, const std::string& palette);

}  // namespace kelto
