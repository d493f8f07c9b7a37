// Member-server replies that must not pass for what they are not: a result post whose result code
// cannot be read, and replies nested very deep, which must cost memory in proportion to their
// size (the process runs under a memory cap).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "FacadeFixture.h"

namespace facadetest {
namespace {

std::string replyWithCode(const std::string& code) {
  return "<response><header><resultCode>" + code + "</resultCode></header></response>";
}

std::string nested(std::size_t depth) {
  std::string open, close;
  open.reserve(depth * 3);
  close.reserve(depth * 4);
  for (std::size_t i = 0; i < depth; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return "<response><header><resultCode>0</resultCode></header><body>" + open + close + "</body></response>";
}

// Virtual memory of this process now, in bytes.
std::size_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

TEST_F(FacadeTest, APostWhoseResultCodeCannotBeReadIsNotASuccess) {
  struct Case {
    const char* code;
    const char* outcome;
  };
  const Case cases[] = {
      {"0", "1,0,-"},
      {" 0 ", "1,0,-"},
      {"abc", "0,1000,detail(1000)"},
      {"4294967296", "0,1000,detail(1000)"},  // 2^32 would wrap to 0
      {"-1", "0,1000,detail(1000)"},
      {"", "0,1000,detail(1000)"},
      {"0.5", "0,1000,detail(1000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    loginOk();
    server_.setReply("lesson/post", replyWithCode(c.code));
    client().postLessionList(1, 2016, 4, 8, sampleLesson(), message());
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
    EXPECT_EQ(server_.countFor("lesson/post"), 1u) << "a post whose body reached the server is not repeated";
  }
}

TEST_F(FacadeTest, DeepRepliesAreRefusedWithinAMemoryCap) {
  for (std::size_t depth : {std::size_t{1000}, std::size_t{1000000}}) {
    SCOPED_TRACE(depth);
    loginOk();
    server_.setReply("home/get_version", nested(depth));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Room for the reply a few times over, far from what a tree of it or a log indented by
      // depth would take.
      rlimit cap{};
      cap.rlim_cur = cap.rlim_max = addressSpace() + (160u << 20);
      ::setrlimit(RLIMIT_AS, &cap);
      client().getHomeVersion(value<lexoria::HomeVersion>());
      waitOutcomes(1);
      ::_exit(outcomes.size() == 1 && outcomes.front() == "0,1000,-" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

TEST_F(FacadeTest, TheReplyLogIsUnindentedMaskedAndCut) {
  std::string big = "<response><header><resultCode>0</resultCode><sessionKey>s3cr3t-key</sessionKey></header><body>";
  for (int i = 0; i < 200; ++i) big += "<a><b><c>text " + std::to_string(i) + "</c></b></a>";
  big += "</body></response>";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(big.c_str()));
  const std::string whole = LXQVServerAPIClient::replyLogText(doc, 1u << 20);
  EXPECT_EQ(whole.find('\n'), std::string::npos);
  EXPECT_EQ(whole.find("s3cr3t-key"), std::string::npos);
  const std::string cut = LXQVServerAPIClient::replyLogText(doc, 100);
  EXPECT_EQ(cut.substr(0, 100), whole.substr(0, 100));
  EXPECT_NE(cut.find("(" + std::to_string(whole.size() - 100) + " more bytes)"), std::string::npos) << cut;
}

}  // namespace facadetest
