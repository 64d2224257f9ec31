// The named-race rotation: for 24 JRA races the way a runner comes into the race (its last race by name,
// course, surface, distance, class and placing) and a few of its figures give points. The races are tried in
// the order of the table; the first one whose name the short race name holds applies and ends the rule.
// Within a race, the alternatives named by a last race are tried in turn, each only when no last race named
// before it matched; a runner without a last race matches none of them.
#include <iterator>

#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;
using namespace kelto::literals;

namespace {

using Handler = void (*)(const RaceContext&, EntryValues&);

// The distance must match exactly; rules that allow a span of distances test the fields
// themselves.
bool LastAt(const EntryValues& e, std::string_view surface, int distance) {
  return e.LastRunSurface == surface && e.LastRunDistance == distance;
}

// All conditions must hold together: the named race at course 7, on dirt over 1800, with a place
// from 1 to 3.
void February(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "東海Ｓ"_sjv) && e.LastRunJyoCD == 7 && LastAt(e, kDirt, 1800) &&
      InRange(e.LastRunPlace, 1, 3))
    e.JuvenileFormPts = 4;
}

void TakamatsunomiyaKinen(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "オーシャンＳ"_sjv) && InRange(e.LastRunPlace, 1, 3)) {
    e.JuvenileFormWeightPts = 2;
    e.JuvenileFormPts = 3;
  }
}

// The last race picks one branch, and a branch whose further conditions fail gives nothing rather
// than trying the next name.
void OukaSho(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "チューリップ"_sjv)) {
    if (e.LastRunPlace == 1) {
      // A winner needs a graded list that opens with 01 and then 01 or 02. It then gets 5 when
      // PlaceList2 opens with two wins, otherwise 2.
      if (e.GradedPlacingsText.starts_with("0101") || e.GradedPlacingsText.starts_with("0102"))
        e.RotationPtsA = e.PlaceList2.starts_with("0101") ? 5 : 2;
    } else if (InRange(e.LastRunPlace, 2, 4)) {
      e.JuvenileFormPts = 3;
      // Place lists hold two digits per run, the last run first. For "020101" the four characters
      // after the first pair are "0101": two wins before the second place just run.
      if (CopyView(e.PlaceList2, 3, 4) == "0101" && e.LatestFig > 87) e.RotationPtsA = 7;
    }
  } else if (LastRaceContains(e, "フラワーＣ"_sjv)) {
    // Only the two seconds digits are compared with the limit of 51; the fallback 99 fails it, so
    // an unreadable time earns nothing.
    const int seconds = ReadInt(CopyView(e.LastRunTimeText, 2, 2), 99);
    if (e.LastRunJyoCD == 6 && LastAt(e, kTurf, 1800) && e.LastRunPlace == 1 && seconds <= 51 && e.Fig2 > 90) {
      e.RotationPtsA = 8;
      e.JuvenileFormPts = 3;
    }
  } else if (LastRaceContains(e, "クイーンＣ"_sjv)) {
    if (e.LastRunJyoCD == 5 && LastAt(e, kTurf, 1600) && e.LastRunPlace == 1) {
      e.RotationPtsA = 4;
      e.JuvenileFormPts = 3;
    }
  } else if (LastRaceContains(e, "エルフィンＳ"_sjv)) {
    if (e.LastRunPlace == 1) {
      e.RotationPtsA = 5;
      e.JuvenileFormPts = 3;
    }
  } else if (LastRaceContains(e, "アネモネＳ"_sjv)) {
    // Applies whatever the placing was.
    e.RotationPtsA = -4;
  }
}

void SatsukiSho(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "スプリングＳ"_sjv)) {
    if (InRange(e.LastRunPlace, 1, 3)) {
      e.JuvenileFormPts = 3;
      // Either a win with a known Fig2 of at most 97, or a second place after two wins ("020101"),
      // adds the rotation points to the form points.
      if ((e.LastRunPlace == 1 && Present(e.Fig2) && e.Fig2 <= 97) ||
          (e.LastRunPlace == 2 && e.PlaceList2.starts_with("020101")))
        e.RotationPtsA = 5;
    }
  } else if (LastRaceContains(e, "弥生賞"_sjv)) {
    if (e.LastRunPlace == 1 && e.PlaceList2.starts_with("010101")) e.RotationPtsA = 5;
    // Runs after the line above and overwrites it: a winner with "010101" and a Fig14 of 88 ends
    // at -4, not 5.
    if (Present(e.Fig14) && e.Fig14 <= 88) e.RotationPtsA = -4;
  } else if (LastRaceContains(e, "若葉Ｓ"_sjv)) {
    if (InRange(e.GradedPlace1, 1, 3) && e.LastRunPlace == 1 && e.Position <= 6) e.RotationPtsA = 5;
    if (e.Fig21a > 94) e.JuvenileFormPts = 7;
  }
  // Stands outside the chain, so it applies after any last race and can raise the 3 given above to
  // 7.
  if (e.Fig15 > 95 && e.LatestFig > 88) e.JuvenileFormPts = 7;
}

void TennoShoSpring(const RaceContext&, EntryValues& e) {
  // The fallbacks differ on purpose of the test below: a missing graded place reads as 0 and
  // passes, while a missing place in PlaceList1 reads as 20 and counts as a bad one.
  const int a = ReadInt(CopyView(e.GradedPlacingsText, 3, 2), 0);
  const int b = ReadInt(CopyView(e.GradedPlacingsText, 5, 2), 0);
  const int c = ReadInt(CopyView(e.PlaceList1, 3, 2), 20);
  const int d = ReadInt(CopyView(e.PlaceList1, 5, 2), 20);
  // One place worse than 6 among these four shuts the runner out of the bonuses below. With graded
  // places "0307" the second gives 7, and since the first is above 2, a known LatestFig of 98
  // brings -3.
  if (a > 6 || b > 6 || c > 6 || d > 6) {
    if (ReadInt(CopyView(e.GradedPlacingsText, 1, 2), 20) > 2 && Present(e.LatestFig) && e.LatestFig <= 100)
      e.RotationPtsA = -3;
    return;
  }
  if (LastRaceContains(e, "日経賞"_sjv)) {
    if (e.LastRunJyoCD == 6 && e.LastRunDistance == 2500 && InRange(e.LastRunPlace, 1, 2)) {
      e.RotationPtsA = 4;
      e.JuvenileFormPts = 3;
    }
  } else if (LastRaceContains(e, "阪神大賞典"_sjv)) {
    if (InRange(e.LastRunPlace, 1, 2)) {
      e.RotationPtsA = 4;
      e.JuvenileFormPts = 3;
    }
  } else if (LastRaceContains(e, "大阪杯"_sjv)) {
    if (InRange(e.LastRunPlace, 1, 3)) {
      e.RotationPtsA = 3;
      e.JuvenileFormPts = 3;
    }
  }
}

void NhkMile(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "毎日杯"_sjv)) {
    if (InRange(e.LastRunPlace, 1, 2) && e.Fig2 > 95) e.RotationPtsA = 4;
  } else if (LastRaceContains(e, "皐月賞"_sjv)) {
    if (InRange(e.LastRunPlace, 1, 5) && e.Fig2 > 95) e.RotationPtsA = 5;
  }
  // Applies after any last race. The bonuses above need a place of 5 or better, so this doesn't
  // take one back.
  if (e.LastRunPlace > 9) e.RotationPtsA = -5;
}

void ShukaSho(const RaceContext&, EntryValues& e) {
  // Excuses a runner that has never gone 2000: with a MaxDistance of 1800 it avoids the -3 only if
  // its last race was a win over 1800 in class 999.
  const bool open_1800_winner = e.LastRunJyokenCD == 999 && e.LastRunDistance == 1800 && e.LastRunPlace == 1;
  if (e.MaxDistance < 2000 && !open_1800_winner) e.AptitudePts = -3;
}

void KikukaSho(const RaceContext&, EntryValues& e) {
  if (e.MaxDistance < 2400) e.AptitudePts = -3;
  if (LastRaceContains(e, "神戸新聞杯"_sjv)) e.RotationPtsB = 3;
  else if (LastRaceContains(e, "京都大賞典"_sjv) && InRange(e.LastRunPlace, 1, 5)) e.RotationPtsB = 8;
  else e.RotationPtsB = 0;
}

void TennoShoAutumn(const RaceContext&, EntryValues& e) {
  if (e.MaxDistance < 2000) e.AptitudePts = -5;
  if (LastRaceContains(e, "オールカマー"_sjv)) e.JuvenileFormWeightPts = -5;
  if (e.Position < 3) e.CoursePositionPts = -4;
}

void MileChampionship(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "富士Ｓ"_sjv) && e.LastRunPlace == 1) e.JuvenileFormWeightPts = 2;
}

void ArimaKinen(const RaceContext&, EntryValues& e) {
  // Year and month-day are joined as text before reading, so "2012" and "1201" give 20121201, the
  // first real date above the limit used below.
  const int last_date = ReadInt(e.LastRunYear + e.LastRunMonthDay, 0);
  if (LastRaceContains(e, "金鯱賞"_sjv) && last_date > 20121200 && InRange(e.LastRunPlace, 1, 3) &&
      InRange(e.SameDistBestPlace, 1, 5))
    e.JuvenileFormPts = 10;
}

// The two named races are settled first: a poor place in the first gives nothing, and the second
// costs 3 at any place. Other last races qualify by distance and class, where class 999 accepts
// places 1 to 3 but class 5 needs a win.
void AobaSho(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "毎日杯"_sjv)) {
    if (InRange(e.LastRunPlace, 1, 3)) e.JuvenileFormWeightPts = 4;
  } else if (LastRaceContains(e, "皐月賞"_sjv)) {
    e.JuvenileFormWeightPts = -3;
  } else if (e.LastRunDistance >= 2000 && e.LastRunSurface == kTurf && InRange(e.LastRunPlace, 1, 3) &&
             (e.LastRunJyokenCD == 999 || (e.LastRunJyokenCD == 5 && e.LastRunPlace == 1))) {
    e.JuvenileFormWeightPts = 4;
    e.JuvenileFormPts = 3;
  }
}

void KeioHaiJuvenile(const RaceContext&, EntryValues& e) {
  if (e.MaxDistance < 1400) e.AptitudePts = -5;
}

// Needs a known MainFigure, since the upper limit alone could also take in a missing one.
void NakayamaKinpai(const RaceContext&, EntryValues& e) {
  if (e.Position >= 10 && e.LastRunDistance < 2000 && Present(e.MainFigure) && e.MainFigure < 102)
    e.CoursePositionPts = -3;
}

void RadioNikkeiSho(const RaceContext&, EntryValues& e) {
  if (e.LastRunJyoCDText != "05" || e.LastRunSyubetuCD != "12" || e.LastRunJyokenCD != 5 || e.LastRunPlace != 1)
    return;
  // The two limits are graded: a Fig23 of 90 earns both awards, 88 or 89 only the second.
  if (e.Fig23 > 89) e.JuvenileFormWeightPts = 4;
  if (e.Fig23 > 87) e.JuvenileFormPts = 3;
}

// Only for runners with a single past run. The limit is lower for females: a LastRunFigure of 68
// qualifies a female but no other runner.
void HakodateJuvenile(const RaceContext& r, EntryValues& e) {
  if (e.PastRunCount == 1 && IsTurf(r) && e.LastRunFigure > (IsFemale(e) ? 67 : 69)) e.JuvenileFormWeightPts = 15;
}

void LeopardStakes(const RaceContext&, EntryValues& e) {
  if (LastAt(e, kDirt, 1800) && InRange(e.LastRunJyokenCD, 6, 10) && InRange(e.LastRunPlace, 1, 2)) {
    e.HandicapPtsA = 8;
    e.HandicapPtsB = 8;
  }
}

void SekiyaKinen(const RaceContext&, EntryValues& e) {
  if (LastRaceContains(e, "安田記念"_sjv) && InRange(e.LastRunPlace, 1, 8)) e.JuvenileFormWeightPts = 3;
}

void KitakyushuKinen(const RaceContext& r, EntryValues& e) {
  // The rule is meant for one distance only; at any other the race gives no points here.
  if (r.RaceDistance != 1200) return;
  // The lower bound of 1 on the time keeps a time of 0 from passing as a fast one.
  if (InRange(e.Age, 4, 5) && e.LastRunJyoCD == 10 && LastAt(e, kTurf, 1200) && InRange(e.LastRunJyokenCD, 10, 16) &&
      InRange(e.LastRunTime, 1, 1076) && InRange(e.LastRunPlace, 1, 2) && InRange(e.LatestFig, 94, 97) &&
      e.FutanKg >= 52 && e.FutanKg <= 55) {
    e.JuvenileFormWeightPts = 5;
    e.JuvenileFormPts = 5;
  }
  // The second set is a fallback: it is skipped once form points are present, whether from the
  // block above or from before this call. It also admits age 6.
  if (e.JuvenileFormPts != 0 || !InRange(e.Age, 4, 6)) return;
  // The weight bands meet at 53 without a gap: 53 falls in the first, while 53.5 falls in the
  // second and needs a Position of 8 and a Fig8 above 97.
  if (e.FutanKg >= 52 && e.FutanKg <= 53 && e.LastRunSurface == kTurf && e.LastRunDistance <= 1200 && e.Position >= 7)
    e.JuvenileFormPts = 7;
  else if (e.FutanKg > 53 && e.FutanKg <= 55 && e.LastRunSurface == kTurf && e.Position >= 8 && e.Fig8 > 97)
    e.JuvenileFormPts = 8;
}

void NiigataJuvenile(const RaceContext&, EntryValues& e) {
  if (e.PastRunCount == 1 && LastAt(e, kTurf, 1600) && InRange(e.LastRunTime, 1, 1379)) {
    // Up to 335 the last-3F value is enough by itself; from 336 to 344 the Position must also lie
    // from 1 to below 1.5, and only the form points are given.
    if (InRange(e.BestLast3FSurface, 1, 335)) {
      e.JuvenileFormWeightPts = 25;
      e.JuvenileFormPts = 20;
    } else if (e.Position >= 1 && e.Position < 1.5 && InRange(e.BestLast3FSurface, 336, 344)) {
      e.JuvenileFormPts = 15;
    }
  } else if (e.PastRunCount == 2 && e.MinDistance > 1199 && e.MaxDistance > 1399 &&
             (e.PlaceList1 == "0101" || e.PlaceList1 == "0201") && e.Fig21b > 82) {
    e.JuvenileFormWeightPts = 3;
    e.JuvenileFormPts = 3;
  }
}

// Splits by number of past runs, and a runner with none gets nothing. One or two runs can only
// earn points and need a last run at course 10 on turf up to 1200; three or more can only lose
// them, wherever the last run was.
void KokuraJuvenile(const RaceContext&, EntryValues& e) {
  const bool kokura_sprint = e.LastRunJyoCD == 10 && e.LastRunSurface == kTurf && e.LastRunDistance <= 1200;
  if (e.PastRunCount == 1) {
    if (!kokura_sprint || e.LastRunPlace != 1) return;
    if (e.Fig8 > 65) {
      // Each distance has its own time limit: at 1200 a time of 1088 earns 20 and 1089 nothing,
      // while shorter races are held to 579 and earn 16.
      if (e.LastRunDistance == 1200 && e.LastRunTime <= 1088) {
        e.JuvenileFormWeightPts = 20;
        e.JuvenileFormPts = 20;
      } else if (e.LastRunDistance < 1200 && e.LastRunTime <= 579) {
        e.JuvenileFormWeightPts = 16;
        e.JuvenileFormPts = 16;
      }
    } else if (e.Fig8 == 64 || e.Fig8 == 65) {
      if (e.LastRunDistance == 1200 && e.LastRunTime <= 1096 && e.Fig3 > 63) e.JuvenileFormPts = 16;
    }
  } else if (e.PastRunCount == 2) {
    if (!kokura_sprint) return;
    if (e.LastRunJyokenCD != 703) {
      if (InRange(e.LastRunPlace, 1, 2) && e.Fig8 > 81) {
        e.JuvenileFormWeightPts = 3;
        e.JuvenileFormPts = 3;
      }
    } else if (e.LastRunPlace == 1 && e.Fig8 > 81 && e.PlaceList1 == "0102") {
      e.JuvenileFormWeightPts = 5;
      e.JuvenileFormPts = 5;
    }
  } else if (e.PastRunCount >= 3) {
    if (e.LastRunJyokenCD == 703 || e.LastRunPlace > 1) {
      e.JuvenileFormWeightPts = -5;
      e.JuvenileFormPts = -3;
    }
  }
}

void SapporoJuvenile(const RaceContext&, EntryValues& e) {
  if (!(e.LastRunJyoCD == 1 || e.LastRunJyoCD == 9) || e.LastRunSurface != kTurf ||
      !InRange(e.LastRunDistance, 1500, 1800) || !InRange(e.LastRunPlace, 1, 2))
    return;
  // The class of the last run sets the base value: 3 for 999, 7 for 701, 5 for the rest. A 701
  // runner with a MaxDistance of 1800 and a Fig21a of 61 ends with 12 weight points and 7 form
  // points.
  const int v = e.LastRunJyokenCD == 999 ? 3 : (e.LastRunJyokenCD == 701 ? 7 : 5);
  e.JuvenileFormWeightPts = v;
  e.JuvenileFormPts = v;
  if (e.MaxDistance > 1799 && e.Fig21a > 60) e.JuvenileFormWeightPts = v + 5;
}

void FukushimaKinen(const RaceContext&, EntryValues& e) {
  if (e.LastRunJyokenCD == 999 && e.Position > 0 && e.Position < 9 && LastAt(e, kTurf, 2000))
    e.JuvenileFormWeightPts = 3;
  if (e.FutanKg >= 58) e.HandicapPtsA = -3;
  // Subtracts instead of assigning, so it adds to the weight penalty: age 8 with 58 kg gives -6.
  if (e.Age > 7) e.HandicapPtsA -= 3;
}

void ShionStakes(const RaceContext&, EntryValues& e) {
  // This penalty doesn't end the rule; a runner that also meets the conditions below has it
  // overwritten.
  if (LastRaceContains(e, "優駿牝馬"_sjv)) {
    if (InRange(e.LastRunPlace, 6, 9)) {
      e.JuvenileFormWeightPts = -7;
      e.JuvenileFormPts = -7;
    } else if (e.LastRunPlace > 9) {
      e.JuvenileFormWeightPts = -10;
      e.JuvenileFormPts = -10;
    } else {
      e.JuvenileFormWeightPts = -5;
    }
  }
  // Course 4 accepts the whole span of 1800 to 2200, course 10 only 2000.
  const bool course = e.LastRunJyoCD == 4 || (e.LastRunJyoCD == 10 && e.LastRunDistance == 2000);
  if (e.LastRunSurface != kTurf || !InRange(e.LastRunDistance, 1800, 2200) || !course ||
      !InRange(e.RestDays, 13, 60) || e.Position >= 10)
    return;
  // A rest of 13 to 15 days also needs a weight change from -6 to 12. After 14 days a change of 14
  // fails; after 16 days it doesn't matter.
  if (InRange(e.LastRunJyokenCD, 1, 5) && e.LastRunPlace == 1 && (e.RestDays > 15 || InRange(e.WeightChange, -6, 12))) {
    e.JuvenileFormWeightPts = 7;
    e.JuvenileFormPts = 3;
  } else if (InRange(e.LastRunJyokenCD, 6, 10) && InRange(e.LastRunPlace, 2, 3)) {
    e.JuvenileFormWeightPts = 5;
    e.JuvenileFormPts = 2;
  }
}

// The position of an entry in the table is the number FindNamedRace returns, so reordering the
// table changes both the numbers and which name wins when several match.
struct NamedRace {
  std::string_view name;
  Handler apply;
};

// In the order in which the names are tried.
constexpr NamedRace kNamedRaces[] = {
    {"フェブラリー"_sjv, February},
    {"高松宮記念"_sjv, TakamatsunomiyaKinen},
    {"桜花賞"_sjv, OukaSho},
    {"皐月賞"_sjv, SatsukiSho},
    {"天皇賞（春"_sjv, TennoShoSpring},
    {"ＮＨＫマイル"_sjv, NhkMile},
    {"秋華賞"_sjv, ShukaSho},
    {"菊花賞"_sjv, KikukaSho},
    {"天皇賞（秋）"_sjv, TennoShoAutumn},
    {"マイルＣＳ"_sjv, MileChampionship},
    {"有馬記念"_sjv, ArimaKinen},
    {"青葉賞"_sjv, AobaSho},
    {"京王杯２歳Ｓ"_sjv, KeioHaiJuvenile},
    {"中山金杯"_sjv, NakayamaKinpai},
    {"ラジＮＩＫ賞"_sjv, RadioNikkeiSho},
    {"函館２歳Ｓ"_sjv, HakodateJuvenile},
    {"レパードＳ"_sjv, LeopardStakes},
    {"関屋記念"_sjv, SekiyaKinen},
    {"北九州記念"_sjv, KitakyushuKinen},
    {"新潟２歳Ｓ"_sjv, NiigataJuvenile},
    {"小倉２歳Ｓ"_sjv, KokuraJuvenile},
    {"札幌２歳Ｓ"_sjv, SapporoJuvenile},
    {"福島記念"_sjv, FukushimaKinen},
    {"紫苑Ｓ"_sjv, ShionStakes},
};

}  // namespace

// Returns the table index of the race, or -1 when no name fits. The match must begin at a
// character boundary, because in multi-byte text a plain byte search could hit the middle of a
// character.
int FindNamedRace(std::string_view Ryakusyo6) {
  for (std::size_t k = 0; k < std::size(kNamedRaces); ++k)
    if (ContainsOnCharBoundary(Ryakusyo6, kNamedRaces[k].name)) return static_cast<int>(k);
  return -1;
}

// Expects r.NamedRace to hold an index as FindNamedRace gives it. The range check makes -1 a plain
// no-op and keeps the table access within bounds.
void ApplyNamedRaceRotation(const RaceContext& r, EntryValues& e) {
  if (r.NamedRace >= 0 && r.NamedRace < static_cast<int>(std::size(kNamedRaces)))
    kNamedRaces[r.NamedRace].apply(r, e);
}

}  // namespace kelto
