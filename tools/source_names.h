#pragma once
// Invented names for the synthetic data source: racehorses and breeding horses (katakana from a syllable
// table), jockeys, trainers, owners and breeders (kanji pieces with their readings), race names and the
// origins of horse names. Every text is CP932; every name carries its full-width katakana reading and a
// Latin spelling. Names of one kind are unique within a NameMaker.
#include <set>
#include <string>

#include "tools/source_random.h"

namespace kelto {

struct MadeName {
  std::string text;   // CP932, the name as written
  std::string kana;   // CP932 full-width katakana reading (ToHalfWidth gives the half-width forms)
  std::string roman;  // Latin letters
};

// A person's name: surname and given name apart, so that short names and spaced forms can be built.
struct MadePersonName {
  MadeName surname;
  MadeName given;
  bool foreign = false;  // a visiting rider: Latin initial + katakana surname, no given name in kanji
  // "高田　和也" (surname, a full-width space, given name); a foreign name: "Ｍ．ドラン".
  std::string Full() const;
  // Surname and given name without a space ("高田和也").
  std::string Joined() const;
  // Half-width katakana with a blank between the parts ("ﾀｶﾀ ｶｽﾞﾔ").
  std::string KanaHalf() const;
  // "Kazuya Takata".
  std::string Roman() const;
};

enum class RaceNameStyle { kSpecial, kGraded };

struct MadeRaceName {
  std::string hondai;      // full name
  std::string hondai_eng;  // Latin
  std::string ryakusyo10;  // at most 10 full-width characters
  std::string ryakusyo6;   // at most 6
  std::string ryakusyo3;   // at most 3
};

class NameMaker {
 public:
  explicit NameMaker(SourceRng rng) : rng_(rng) {}

  // A racehorse's name: 2 to 9 katakana, unique among every horse name made here.
  MadeName Horse();
  // A jockey's or trainer's name; `short_name` receives a unique short form of at most 8 bytes.
  MadePersonName Person(bool female, std::string& short_name);
  // A visiting rider from abroad.
  MadePersonName ForeignPerson(std::string& short_name);
  // An owner: a person or a company. `with_legal_form` receives the name with its legal form.
  MadeName Owner(std::string& with_legal_form);
  // A breeder (a farm); `with_legal_form` as for owners.
  MadeName Breeder(std::string& with_legal_form);

  // A race name drawn from `rng` (the caller seeds it by the race's slot, so the same race keeps its name
  // year after year). `course_name` (CP932, may be empty) prefixes some graded names.
  static MadeRaceName RaceName(SourceRng& rng, RaceNameStyle style, const std::string& course_name);
  // The origin of a horse's name, at most 32 full-width characters.
  static std::string NameOrigin(SourceRng& rng);
  // A breeding region (the birthplace of a home-bred horse) and a country for imported ones.
  static std::string HomePlace(SourceRng& rng);
  static std::string Country(SourceRng& rng);

 private:
  SourceRng rng_;
  std::set<std::string> horse_names_;
  std::set<std::string> person_names_;
  std::set<std::string> short_names_;
  std::set<std::string> owner_names_;
  std::set<std::string> breeder_names_;
};

// Full-width digits of a number ("１２").
std::string FullWidthNumber(int n);

}  // namespace kelto
