// Recordings read as the replay reads them, the state hash pinned, and the player's stepping rules.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "shell/replay/recording.h"
#include "shell/replay/replay_player.h"
#include "shell/replay/state_hash.h"
#include "run_program.h"
#include "sim/save/save_files.h"

namespace wendle {
namespace {

// Feeds hand-written recordings to the parser and then to the replay player. The first tests cover
// the text format: which errors are reported, which loose forms are accepted, and how numbers and
// save text are read. The later ones turn a parsed recording into a start state and a player, step
// it to its end and look at its tick, input, checkpoint results and closing line. Texts of the
// later tests mostly begin with this three-line head, so that they need to spell out only their
// events.
constexpr std::string_view head = "wd_rec 1\nbuild abc1234\nstart new 5\n";

// A text that parses against expectation gives "(parsed)", so the failure reads as a plain
// difference of strings instead of an exception from std::get.
std::string parse_error(std::string_view text) {
  std::variant<Recording, std::string> r = parse_recording(text);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string("(parsed)");
}

// On a parse error the test is marked failed with the parser's message and goes on with an empty
// recording. The message is fetched only on failure, when the variant does hold a string.
Recording parsed(std::string_view text) {
  std::variant<Recording, std::string> r = parse_recording(text);
  EXPECT_TRUE(std::holds_alternative<Recording>(r)) << std::get<std::string>(r);
  return std::holds_alternative<Recording>(r) ? std::move(std::get<Recording>(r)) : Recording{};
}

TEST(Recording, EveryErrorNamesWhatIsWrong) {
  // Begins with a space because each case puts its own tick number in front.
  const std::string input = " i 1 2 0 0 0 0 0 0 0 - - 0";
  std::string many_keys = input;
  // Adds 29 keys, from c97 to c125, to make a long line that is valid up to the field appended
  // later.
  for (char c = 'a'; c < 'a' + 29; ++c) many_keys += fmt::format(" c{}", static_cast<int>(c));
  struct Case {
    std::string text;
    std::string error;
  };
  // Several cases sit right at a limit. The seed 18446744073709551616 is 2^64, one more than 64
  // bits hold. The save length 18446744073709551615 is the largest that fits and would wrap if it
  // were added to a position. A save length of 1 would cut the two-byte character in half. Key
  // c55296 is the first surrogate (0xD800), and c1114112 is one past the last Unicode code point.
  // A header line without its newline counts as an early end, but the last event line needs none.
  const std::vector<Case> cases{
      {"", "recording ends early"},
      {"wd_rec 1", "recording ends early"},
      {"wd_rec 2\n", "not a Durivov Wendle recording"},
      {"wd_rec 1 \nbuild x\nstart new 1\n", "not a Durivov Wendle recording"},
      {"wd_rec 1\nbuild x\n", "recording ends early"},
      {"wd_rec 1\nbuild\nstart new 1\n", "missing build line"},
      {"wd_rec 1\nbuilt x\nstart new 1\n", "missing build line"},
      {"wd_rec 1\nbuild x\nstart new 1", "recording ends early"},
      {"wd_rec 1\nbuild x\nstart new\n", "missing start line"},
      {"wd_rec 1\nbuild x\nstart new 1 2\n", "missing start line"},
      {"wd_rec 1\nbuild x\nstart  new 1\n", "missing start line"},
      {"wd_rec 1\nbuild x\nstart save 1 2 3\n", "missing start line"},
      {"wd_rec 1\nbuild x\nbegin new 1\n", "missing start line"},
      {"wd_rec 1\nbuild x\nstart new -1\n", "bad seed"},
      {"wd_rec 1\nbuild x\nstart new 18446744073709551616\n", "bad seed"},
      {"wd_rec 1\nbuild x\nstart save soon 3\nabc", "bad time away"},
      {"wd_rec 1\nbuild x\nstart save 0 -3\nabc", "bad save length"},
      {"wd_rec 1\nbuild x\nstart save 0 4\nabc", "save text cut short"},
      {"wd_rec 1\nbuild x\nstart save 0 18446744073709551615\nabc", "save text cut short"},
      {"wd_rec 1\nbuild x\nstart save 0 1\n\xc3\xa9\n", "save text cut short"},
      {std::string(head) + "x h 12", "bad event line 1: x h 12"},
      {std::string(head) + "\n1 zz 3\n2 q\n5" + input + " \n", "bad event line 4: 5" + input + " "},
      {std::string(head) + "1 h 1ffffffffffffffff", "bad event line 1: 1 h 1ffffffffffffffff"},
      {std::string(head) + "1 h", "bad event line 1: 1 h"},
      {std::string(head) + "1 h 0x12", "bad event line 1: 1 h 0x12"},
      {std::string(head) + "1 h -1", "bad event line 1: 1 h -1"},
      {std::string(head) + "1 v 3", "bad event line 1: 1 v 3"},
      {std::string(head) + "1 v 3 wide", "bad event line 1: 1 v 3 wide"},
      {std::string(head) + "1 r", "bad event line 1: 1 r"},
      {std::string(head) + "1 r later", "bad event line 1: 1 r later"},
      {std::string(head) + "1 i 1 2 0 0 0 0 0 0 0 - -", "bad event line 1: 1 i 1 2 0 0 0 0 0 0 0 - -"},
      {std::string(head) + "1 i x 2 0 0 0 0 0 0 0 - - 0", "bad event line 1: 1 i x 2 0 0 0 0 0 0 0 - - 0"},
      {std::string(head) + "1 i 1 2 0 0 0 0 0 0 0 5 - 0", "bad event line 1: 1 i 1 2 0 0 0 0 0 0 0 5 - 0"},
      {std::string(head) + "1" + input + " c55296", "bad event line 1: 1" + input + " c55296"},
      {std::string(head) + "1" + input + " c1114112", "bad event line 1: 1" + input + " c1114112"},
      {std::string(head) + "1" + input + " c", "bad event line 1: 1" + input + " c"},
      {std::string(head) + "1" + input + " X", "bad event line 1: 1" + input + " X"},
      {std::string(head) + "1" + input + "  L", "bad event line 1: 1" + input + "  L"},
      {std::string(head) + "-1 v 3 4\r\n", "bad event line 1: -1 v 3 4"},
      // A line is shown whole, so that a bad field at its end is seen, and a terminal's codes in it as
      // escapes.
      {std::string(head) + "1" + many_keys + " Q", "bad event line 1: 1" + many_keys + " Q"},
      {std::string(head) + "1 v 3 \x1b]0;x\x07" + std::string(200, 'w'),
       "bad event line 1: 1 v 3 \\u{1b}]0;x\\u{7}" + std::string(200, 'w')},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

TEST(Recording, LenientFormsRead) {
  // Carriage returns at the end of a line are dropped, however many there are. Blank lines,
  // unknown events and extra words after a complete v, r or h event are skipped, so nine lines
  // with one blank and two unknown events leave five or fewer only if a known one is lost.
  const Recording rec = parsed(
      "wd_rec 1\r\r\nbuild fa44b9c+\r\nstart new +42\r\r\n"
      "1 v 10.5 20 extra\r\n"
      "\r\n"
      "2 r 1e2 extra\r\n"
      "3 zz 4\r\n"
      "3 q 4\r\n"
      "3 h +00AbC extra\r\n"
      "4 i - junk true 01 1 1.5 -2 3 +1e1 - whatever 1 L R U D S E c65 c+66\r\n"
      "5 i 7 8 1 1 0 0 0 0 0 100 200 0");
  EXPECT_EQ(rec.build_id, "fa44b9c+");
  ASSERT_TRUE(std::holds_alternative<StartNew>(rec.start));
  EXPECT_EQ(std::get<StartNew>(rec.start).seed, 42u);
  ASSERT_EQ(rec.events.size(), 5u);
  EXPECT_EQ(rec.events[0].tick, 1u);
  EXPECT_EQ(std::get<ViewportEvent>(rec.events[0].payload).width, 10.5f);
  EXPECT_EQ(std::get<ViewportEvent>(rec.events[0].payload).height, 20.0f);
  EXPECT_EQ(std::get<ResumeEvent>(rec.events[1].payload).seconds, 100.0);
  // Hex digits may be of either case, with a plus and leading zeros in front.
  EXPECT_EQ(std::get<CheckpointEvent>(rec.events[2].payload).hash, 0xabcu);
  const FrameInput& a = std::get<FrameInput>(rec.events[3].payload);
  EXPECT_FALSE(a.pointer.has_value());
  // Only the exact text "1" sets one of these flags: "true" and "01" both read as 0. A "-" in the
  // first field of a point means no point, whatever the second field holds.
  EXPECT_EQ(a.held, 0);
  EXPECT_EQ(a.pressed, 0);
  EXPECT_EQ(a.released, 1);
  EXPECT_EQ(a.drag, (WindowPoint{1.5f, -2.0f}));
  EXPECT_EQ(a.drag_length, 3.0f);
  EXPECT_EQ(a.zoom_steps, 10.0f);
  EXPECT_FALSE(a.zoom_centre.has_value());
  EXPECT_EQ(a.back, 1);
  // The named keys L R U D S E take the values from 0x110000 on, just above the last Unicode code
  // point, so they can't collide with a typed character such as c65.
  EXPECT_EQ(a.keys, (std::vector<std::uint32_t>{0x110000, 0x110001, 0x110002, 0x110003, 0x110004, 0x110005, 65, 66}));
  const FrameInput& b = std::get<FrameInput>(rec.events[4].payload);
  EXPECT_EQ(b.pointer, (WindowPoint{7.0f, 8.0f}));
  EXPECT_EQ(b.zoom_centre, (WindowPoint{100.0f, 200.0f}));
  EXPECT_TRUE(b.keys.empty());
}

TEST(Recording, SaveTextIsTakenByLength) {
  // The length counts bytes, not characters: "ab" and one two-byte character make 4. The newline
  // after the save text belongs to neither the text nor the events.
  const Recording with_newline = parsed("wd_rec 1\nbuild \nstart save 2.5 4\nab\xc3\xa9\n7 h 1\n");
  EXPECT_EQ(with_newline.build_id, "");
  const StartSave& s = std::get<StartSave>(with_newline.start);
  EXPECT_EQ(s.time_away, 2.5);
  EXPECT_EQ(s.save_text, "ab\xc3\xa9");
  ASSERT_EQ(with_newline.events.size(), 1u);
  EXPECT_EQ(with_newline.events[0].tick, 7u);
  // Without a newline after it the events start at once; only one newline is skipped.
  const Recording exact = parsed("wd_rec 1\nbuild \nstart save 0 3\nabc7 h 1\n");
  EXPECT_EQ(std::get<StartSave>(exact.start).save_text, "abc");
  ASSERT_EQ(exact.events.size(), 1u);
  EXPECT_EQ(parse_error("wd_rec 1\nbuild \nstart save 0 3\nabc\n\n7 h x"), "bad event line 2: 7 h x");
}

// The limit is on the value and not on the number of digits: 22 digits that are mostly leading
// zeros still read as 1. One plus may stand in front, but a digit has to follow it.
TEST(Recording, HexHashLimits) {
  EXPECT_EQ(parse_hex_u64("ffffffffffffffff"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(parse_hex_u64("0000000000000000000001"), 1u);
  EXPECT_EQ(parse_hex_u64("+F"), 15u);
  EXPECT_EQ(parse_hex_u64("+"), std::nullopt);
  EXPECT_EQ(parse_hex_u64("++1"), std::nullopt);
  EXPECT_EQ(parse_hex_u64(""), std::nullopt);
}

// A number out of range is no error: too large reads as infinity and too small as 0. The words for
// infinity and NaN are accepted too.
TEST(Recording, FloatFieldsReadOneWay) {
  EXPECT_EQ(parse_record_f32("+2.5"), 2.5f);
  EXPECT_EQ(parse_record_f32("-.5"), -0.5f);
  EXPECT_EQ(parse_record_f32("1e50"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_record_f32("1e-50"), 0.0f);
  EXPECT_EQ(parse_record_f64("-INF"), -std::numeric_limits<double>::infinity());
  // NaN equals nothing, itself included, so EXPECT_EQ can't be used here.
  EXPECT_TRUE(std::isnan(*parse_record_f64("nan")));
  for (const char* bad : {"", "+", "+-1", "--1", " 1", "1 ", "0x10", "1,5", "e5"}) {
    EXPECT_EQ(parse_record_f32(bad), std::nullopt) << bad;
    EXPECT_EQ(parse_record_f64(bad), std::nullopt) << bad;
  }
}

// An event at tick t takes effect in the step that follows, so it needs t + 1 steps. A checkpoint
// describes the state after t steps and needs only t. Here the result is the larger of 4 and 2 +
// 1; with a resume at tick 4 it becomes 5.
TEST(Recording, LastTickCountsCheckpointsWithoutTheirStep) {
  const Recording rec = parsed(std::string(head) + "4 h 1\n2 v 1 1\n");
  EXPECT_EQ(replay_last_tick(rec.events), 4u);
  EXPECT_EQ(replay_last_tick(parsed(std::string(head) + "4 h 1\n4 r 1\n").events), 5u);
  EXPECT_EQ(replay_last_tick({}), 0u);
}

// The word order of the hash: a change in it changes every recording's checkpoints.
TEST(StateHash, NewGameIsPinned) {
  // The value depends on the starting state of new_game as well as on the hash, so a change in
  // either one fails here.
  EXPECT_EQ(state_hash(new_game(42)), 0x8e9f44affd82a88eu);
}

ReplayPlayer player_for(const Recording& rec) {
  std::variant<GameState, std::string> start = replay_start_state(rec.start);
  EXPECT_TRUE(std::holds_alternative<GameState>(start));
  return replay_player_new(std::move(std::get<GameState>(start)), rec.events);
}

// The loop body is empty because replay_step does the work and returns false once no step is left.
void run_to_end(ReplayPlayer& p) {
  while (replay_step(p)) {
  }
}

// No events: no step. A lone checkpoint at tick 0: no step runs, so it is never compared.
TEST(ReplayPlayer, RecordingsWithoutStepsMatch) {
  // The recorded hash 1 is not looked at, hence 0 checks and a match.
  for (const char* events : {"", "0 h 1\n"}) {
    const Recording rec = parsed(std::string(head) + events);
    ReplayPlayer p = player_for(rec);
    run_to_end(p);
    EXPECT_EQ(p.tick, 0u);
    EXPECT_EQ(play_length_line("a.rec", p.last_tick), "a.rec: 0.0 s of play");
    EXPECT_EQ(replay_result_line(p), "replay matched the recording (0 checks)") << events;
  }
}

TEST(ReplayPlayer, ACheckpointDescribesTheStateAfterItsTicks) {
  // The recorded hash 0 is wrong on purpose: the drift it causes shows which hash the player
  // computed, and the second recording then carries that value and has to match.
  const Recording wrong = parsed(std::string(head) + "2 v 2000 900\n3 h 0\n");
  ReplayPlayer p = player_for(wrong);
  run_to_end(p);
  ASSERT_EQ(p.tick, 3u);
  // The checkpoint at tick 3 is compared after the last step, so the state left at the end is the
  // one the player hashed.
  const std::uint64_t after_three = state_hash(p.state);
  ASSERT_TRUE(p.drift.noted);
  EXPECT_EQ(p.drift.tick, 3u);
  EXPECT_EQ(p.drift.computed, after_three);
  EXPECT_EQ(p.drift.recorded, 0u);
  const Recording right = parsed(std::string(head) + "2 v 2000 900\n3 h " + fmt::format("{:x}", after_three));
  ReplayPlayer q = player_for(right);
  run_to_end(q);
  EXPECT_EQ(replay_result_line(q), "replay matched the recording (1 checks)");
}

// A drift does not stop the replay. Both checkpoints are compared and counted, but the drift keeps
// the tick and hash of the first. Tick 30 is shown as 0.5 s, which is 60 ticks to the second.
TEST(ReplayPlayer, OnlyTheFirstDriftIsNoted) {
  const Recording rec = parsed(std::string(head) + "30 h 1\n60 h 2\n");
  ReplayPlayer p = player_for(rec);
  run_to_end(p);
  EXPECT_EQ(p.checks, 2u);
  EXPECT_EQ(p.drift.tick, 30u);
  EXPECT_EQ(replay_result_line(p),
            fmt::format("replay drifted at 0.5 s (tick 30): state {:016x}, recorded 0000000000000001", p.drift.computed));
}

TEST(ReplayPlayer, TwoInputsOnOneTickTheSecondWins) {
  const Recording rec = parsed(std::string(head) + "0 i 1 1 0 0 0 0 0 0 0 - - 0\n0 i 2 3 0 0 1 0 0 0 0 - - 0 c97\n");
  ReplayPlayer p = player_for(rec);
  // Applies the events of tick 0 without a step, so the input can be seen as the step would find
  // it. The second event replaces the whole input.
  replay_apply_events(p);
  EXPECT_EQ(p.input.pointer, (WindowPoint{2.0f, 3.0f}));
  EXPECT_EQ(p.input.keys, std::vector<std::uint32_t>{97});
  // A recorded release is not cleared between steps: it stays until the next input event.
  run_to_end(p);
  EXPECT_EQ(p.input.released, 1);
}

// An event is taken only when its tick is the current one. After the event at tick 5 the cursor
// points at tick 3, which has passed, so it stays there and the event at tick 6 is not reached.
// The length still comes from the largest tick, 6 + 1 = 7 steps.
TEST(ReplayPlayer, AnEarlierTickStopsTheCursorButNotTheSteps) {
  const Recording rec = parsed(std::string(head) + "5 v 100 100\n3 v 50 50\n6 v 70 70\n");
  ReplayPlayer p = player_for(rec);
  run_to_end(p);
  EXPECT_EQ(p.tick, 7u);
  EXPECT_EQ(p.cursor, 1u);
  EXPECT_EQ(p.state.camera.view_width, 100.0f);
}

// Pluses at the end are left out of the comparison on both sides, but the note shows the ids with
// them.
TEST(ReplayPlayer, TheBuildNoteIgnoresTrailingPluses) {
  EXPECT_EQ(build_note_line("fa44b9c++", "fa44b9c"), std::nullopt);
  EXPECT_EQ(build_note_line("fa44b9c", "fa44b9c+"), std::nullopt);
  EXPECT_EQ(build_note_line("1234567+", "fa44b9c"),
            "note: recorded with build 1234567+, replaying with fa44b9c; the game may play out differently");
  // The id is the rest of a line of the file: shown as written, however long, a terminal's codes in it
  // as escapes.
  EXPECT_EQ(build_note_line("\x1b[2J" + std::string(100, 'b'), "fa44b9c"),
            "note: recorded with build \\u{1b}[2J" + std::string(100, 'b') +
                ", replaying with fa44b9c; the game may play out differently");
}

TEST(ReplayPlayer, ABadSaveTextIsTheSaveReadersMessage) {
  std::variant<GameState, std::string> start = replay_start_state(StartSave{0.0, "not a save"});
  ASSERT_TRUE(std::holds_alternative<std::string>(start));
  EXPECT_FALSE(std::get<std::string>(start).empty());
}

// home_env receives only a variable's name, so the folder reaches it through this variable, which
// has to be set before export_save is called.
std::filesystem::path export_home;
std::optional<std::string_view> home_env(const char* name) {
  // Static because the returned view points into it and must outlive the call. The next call for
  // HOME overwrites it.
  static std::string text;
  if (std::string_view(name) != "HOME") return std::nullopt;
  text = export_home.string();
  return std::string_view(text);
}

// Export writes into Downloads; a replayed village must not, or a replay would leave files behind.
TEST(ReplayPlayer, AReplayedExportWritesNoFile) {
  const testing::TempFolder home;  // goes however the test ends
  export_home = home.path;
  std::filesystem::create_directories(export_home / "Downloads");
  // First a game from new_game is exported to show that this setup does write a file; without
  // that, the empty folder at the end would prove nothing.
  GameState played = new_game(3);
  export_save(played, home_env);
  EXPECT_FALSE(std::filesystem::is_empty(export_home / "Downloads")) << "the export this guards against";
  std::filesystem::remove_all(export_home / "Downloads");
  // The folder is made again because is_empty throws on a missing one. The second game has the
  // same seed and differs in coming from replay_start_state.
  std::filesystem::create_directories(export_home / "Downloads");
  GameState replayed = std::get<GameState>(replay_start_state(StartNew{3}));
  export_save(replayed, home_env);
  EXPECT_TRUE(std::filesystem::is_empty(export_home / "Downloads"));
}

}  // namespace
}  // namespace wendle
