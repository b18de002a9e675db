// The game's own files stay readable to the player who owns them: whatever mode a list or a save had,
// what the game writes in their place, and what it keeps aside, has its owner's read and write, so that
// the next start reads what this one wrote instead of keeping it aside once more. The game runs as an
// ordinary user in a child process, in a save folder of that user's own (root would read any mode).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

class OwnFilesReadable : public test::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    WD_SKIP_UNLESS_ROOT(test::be_another_user);
    test::other_users_folder(dir);
  }
  unsigned mode_of(const std::string& name) const { return test::mode_of(dir / name); }
  // A start as the folder's owner: the seed it opened and its toasts.
  std::string start_as_owner(std::uint64_t seed) const {
    return test::as_other_user([&] {
      const GameState s = std::move(load_or_fresh(base, seed).state);
      std::string said = fmt::format("seed {}", s.seed);
      for (const Toast& t : s.ui.toasts) said += "\n" + t.text;
      return said;
    });
  }
};

TEST_F(OwnFilesReadable, AnUnreadableListIsKeptOnceAndMendedReadable) {
  test::other_users_file(base, save_text_at(new_world(5), 0.0), 0644);
  test::other_users_file(dir / "slots.txt", "current 1\nslot 1 Home\n", 0000);
  EXPECT_EQ(start_as_owner(7),
            "seed 5\nYour saves list couldn't be read (Permission denied); it's mended and the old one is kept as "
            "slots.bad.");
  EXPECT_EQ(mode_of("slots.txt"), 0600u);
  EXPECT_EQ(mode_of("slots.bad"), 0600u);
  // The next start reads the mended list, and keeps nothing aside again.
  EXPECT_EQ(start_as_owner(8), "seed 5");
  EXPECT_EQ(names(), (std::vector<std::string>{"save.txt", "slots.bad", "slots.txt"}));
}

TEST_F(OwnFilesReadable, ASaveOverAnUnreadableOneCanBeReadBack) {
  test::other_users_file(base, save_text_at(new_world(5), 0.0), 0644);
  const std::string saved = test::as_other_user([&] {
    GameState s = std::move(load_or_fresh(base, 7).state);
    ::chmod(base.c_str(), 0000);
    return save_game(s) ? std::string("saved") : std::string("not saved");
  });
  EXPECT_EQ(saved, "saved");
  EXPECT_EQ(mode_of("save.txt"), 0600u);
  EXPECT_EQ(start_as_owner(8), "seed 5");
  EXPECT_EQ(names(), std::vector<std::string>{"save.txt"});
}

// A save the owner can't read is moved aside as it is, and given its owner's read and write there.
TEST_F(OwnFilesReadable, AnUnreadableSaveIsKeptAsideReadable) {
  test::other_users_file(base, save_text_at(new_world(5), 0.0), 0040);
  const std::string said = start_as_owner(7);
  EXPECT_TRUE(said.starts_with("seed 7\n")) << said;
  EXPECT_TRUE(said.ends_with("\nCouldn't read your saved wendle (Permission denied); it's kept as save.bad.")) << said;
  EXPECT_EQ(mode_of("save.bad"), 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"save.bad"});
}

}  // namespace
}  // namespace wendle
