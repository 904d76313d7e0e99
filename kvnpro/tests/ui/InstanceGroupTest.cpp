/*
 * Several InstanceGroup objects inside one test process play separate running instances: they
 * share a folder under the fixture's scratch directory, and the second one takes the process id of
 * a spawned sleep. Requests pass between them over local sockets and come out as Qt signals, which
 * the tests count with signal spies while the event loop turns. A group has to be registered
 * before it can be found or sent to. The cycling arithmetic and the arguments of a new instance
 * are checked without any group.
 */
#include "kvnpro/shell/ui/InstanceGroup.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/tests/ui/UiFixture.h"

extern char** environ;

namespace {

using kvn::shell::InstanceGroup;

// A living process that another instance's slot is made for.
class Sleeper {
 public:
  Sleeper() {
    char name[] = "sleep", seconds[] = "60";
    char* argv[] = {name, seconds, nullptr};
    // After a failed spawn the id is not to be relied on, so it is set back to 0 and the
    // destructor leaves it alone.
    if (posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) != 0) pid = 0;
  }
  // The child is reaped as well as killed, because until waitpid collects it the dead process
  // keeps its id and still looks present. The check for 0 matters too: kill with 0 would signal
  // the test's own process group.
  ~Sleeper() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  pid_t pid = 0;
};

TEST(InstanceCycle, NextAndPreviousWrapAround) {
  struct Case {
    int from, step, n, target;
  };
  // Each target is from + step taken modulo n: 0 - 1 of 3 gives 2, and 2 + 1 gives 0. The last two
  // cases start at 3, outside a list of three, and still land inside it: 3 + 1 gives 1.
  for (const Case& c : {Case{0, 1, 2, 1}, Case{1, 1, 2, 0}, Case{0, -1, 2, 1}, Case{0, -1, 3, 2}, Case{2, 1, 3, 0},
                        Case{1, -1, 3, 0}, Case{3, 1, 3, 1}, Case{3, -1, 3, 2}})
    EXPECT_EQ(InstanceGroup::CycleTarget(c.from, c.step, c.n), c.target) << c.from << " " << c.step << " " << c.n;
}

class Instances : public kvn::test::UiFixture {
 protected:
  std::string Folder() { return File("run/kvnpro"); }
};

TEST_F(Instances, RequestsReachTheInstanceTheyAreFor) {
  InstanceGroup mine(Folder());
  ASSERT_TRUE(mine.Register());
  EXPECT_EQ(mine.Slot(), 0);
  Sleeper process;
  InstanceGroup other(Folder(), process.pid);
  ASSERT_TRUE(other.Register());
  EXPECT_EQ(other.Slot(), 1);
  EXPECT_EQ(mine.Count(), 2);

  QSignalSpy otherActivated(&other, &InstanceGroup::ActivateRequested);
  QSignalSpy mineActivated(&mine, &InstanceGroup::ActivateRequested);
  QSignalSpy otherClosed(&other, &InstanceGroup::CloseRequested);
  QSignalSpy themesHere(&mine, &InstanceGroup::ThemesChanged), themesThere(&other, &InstanceGroup::ThemesChanged);

  // Next and Previous both reach the other one of two.
  mine.Cycle(+1);
  // The request arrives through a socket, so the signal comes only once events are handled; the
  // macro runs the event loop until the count fits.
  QTRY_COMPARE(otherActivated.count(), 1);
  mine.Cycle(-1);
  QTRY_COMPARE(otherActivated.count(), 2);
  EXPECT_EQ(mineActivated.count(), 0);
  EXPECT_TRUE(mine.Send(process.pid, "close"));
  QTRY_COMPARE(otherClosed.count(), 1);
  mine.BroadcastThemesChanged();
  QTRY_COMPARE(themesThere.count(), 1);
  EXPECT_EQ(themesHere.count(), 1);

  // The window list: both, each with its file.
  mine.SetOpenPath(File("b.kvn4"));
  other.SetOpenPath(File("a.kvn4"));
  const auto list = mine.Enumerate();
  ASSERT_EQ(list.size(), 2u);
  // The list is ordered by path, not by slot: a.kvn4 puts the second instance first. Activate
  // takes a position in this list, so 0 means the other instance and 2 is past the end.
  EXPECT_EQ(list[0].pid, process.pid);
  EXPECT_EQ(list[1].pid, ::getpid());
  EXPECT_TRUE(mine.Activate(0));
  QTRY_COMPARE(otherActivated.count(), 3);
  EXPECT_FALSE(mine.Activate(2));
}

TEST_F(Instances, AFileIsFoundInTheInstanceThatHasItUnderAnyOfItsNames) {
  std::filesystem::create_directories(File("real"));
  std::ofstream(File("real/Rome.kvn4")) << "x";
  std::filesystem::create_directory_symlink(File("real"), File("link"));
  InstanceGroup mine(Folder());
  ASSERT_TRUE(mine.Register());
  Sleeper process;
  InstanceGroup other(Folder(), process.pid);
  ASSERT_TRUE(other.Register());
  other.SetOpenPath(File("link/Rome.kvn4"));
  mine.SetOpenPath(File("real/Mine.kvn4"));

  QSignalSpy activated(&other, &InstanceGroup::ActivateRequested);
  // Both sides are resolved before they are compared, so link/Rome.kvn4 and real/../real/Rome.kvn4
  // count as one file. The assertion also guards the dereference below.
  ASSERT_TRUE(mine.FindWithFile(File("real/../real/Rome.kvn4")));
  EXPECT_EQ(mine.FindWithFile(File("real/Rome.kvn4"))->pid, process.pid);
  EXPECT_FALSE(mine.FindWithFile(File("real/rome.kvn4"))) << "letter case counts";
  EXPECT_TRUE(mine.ActivateWithFile(File("real/Rome.kvn4")));
  QTRY_COMPARE(activated.count(), 1);
  EXPECT_FALSE(mine.ActivateWithFile(File("real/Mine.kvn4"))) << "this instance's own file";
}

TEST_F(Instances, AnInstanceThatIsGoneOrARequestTooLongIsNoTrouble) {
  InstanceGroup mine(Folder());
  ASSERT_TRUE(mine.Register());
  pid_t ended = 0;
  {
    Sleeper process;
    // The id outlives the inner block, whose end kills and reaps the process, so the request goes
    // to nobody.
    ended = process.pid;
  }
  EXPECT_FALSE(mine.Send(ended, "activate"));

  QSignalSpy activated(&mine, &InstanceGroup::ActivateRequested);
  QLocalSocket peer;
  peer.connectToServer(QString::fromStdString(mine.SocketPath(::getpid())));
  ASSERT_TRUE(peer.waitForConnected(1000));
  peer.write(QByteArray(100000, 'a'));
  // A well-formed request behind the oversized line must not be acted on either. A signal that
  // should not come cannot be awaited, hence the fixed wait below.
  peer.write("\nactivate\n");
  peer.waitForBytesWritten(1000);
  QTest::qWait(200);
  EXPECT_EQ(activated.count(), 0);
}

TEST(NewInstances, TheFileIsOneArgumentWhateverItHolds) {
  const std::string path = "/tmp/My \"odd\" timeline -nosplash.kvn4";
  EXPECT_EQ(kvn::shell::CVelmarApp::NewInstanceArguments(&path),
            (std::vector<std::string>{"-nosplash", "-file", path}));
  EXPECT_EQ(kvn::shell::CVelmarApp::NewInstanceArguments(nullptr), (std::vector<std::string>{"-nosplash"}));
}

}  // namespace
