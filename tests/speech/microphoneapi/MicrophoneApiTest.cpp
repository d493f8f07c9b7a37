/*
 * Checks microphone capture from the single sample up to the replay of a recorded file:
 * conversion, presets, chunking, choice of device, opening with permission, raw delivery and the
 * record and play buffer. Most tests install a scripted capture backend, open a manager, push
 * float samples and step a run loop; only that step brings the samples to the listeners or
 * callbacks, whose collected bytes are then compared. The backend must be installed before a
 * manager opens. The replay tests work on the main run loop and take their files from a content
 * cache fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "speech/microphoneapi/LXMicrophoneDummy.h"
#include "speech/microphoneapi/LXMicrophoneManager.h"
#include "speech/microphoneapi/MicrophoneLogEvent.h"
#include "speech/microphoneapi/MicrophoneManager.h"
#include "speech/microphoneapi/MicrophoneSamplingEvent.h"
#include "speech/microphoneapi/RecordPlayByteArray.h"
#include "support/contentcache/ContentCacheTest.h"
#include "support/speech/ScriptedCapture.h"

using namespace lexoria;
using testsupport::speech::ScriptedCapture;

namespace {

class MicrophoneApiTest : public ::testing::Test {
protected:
  void SetUp() override { clock_ = platform::useManualClock(); }
  // Backend and clock are set through static functions, so without this reset they would stay in
  // force for later tests.
  void TearDown() override {
    platform::Microphone::setBackend(nullptr);
    platform::setMonotonicClock(nullptr);
  }
  // A device is a name and a muted flag; a third value of false, used in the tables below, makes
  // it listed but impossible to open. The returned backend is what tests push samples into.
  std::shared_ptr<ScriptedCapture> install(std::vector<ScriptedCapture::Device> devices = {{"Test microphone", false}},
                                           bool supported = true) {
    auto b = std::make_shared<ScriptedCapture>(std::move(devices), supported);
    platform::Microphone::setBackend(b);
    return b;
  }

  std::shared_ptr<platform::ManualClock> clock_;
  platform::RunLoop loop_;
};

struct Chunk {
  std::vector<std::uint8_t> bytes;
  std::int32_t code;
};

// Copies the bytes of each sampling event, since the manager empties its chunk after reporting it.
// The vector is captured by reference and must stay alive as long as the manager can send events.
std::vector<Chunk>* recordChunks(MicrophoneManager& m, std::vector<Chunk>& into) {
  m.addEventListener(MicrophoneSamplingEvent::SAMPLING, [&into](platform::Event& e) {
    auto& s = static_cast<MicrophoneSamplingEvent&>(e);
    into.push_back({s.samplingData->bytes(), s.resultCode});
  });
  return &into;
}

}  // namespace

// The fraction is dropped, not rounded: 0.5 * 32767 = 16383.5 is stored as 16383, and -0.5 as
// -16383. Full scale is symmetric, so -1 gives -32767 (0x8001) and not -32768. 0.00002 * 32767 is
// about 0.66 and becomes 0. A value far out of range, such as 1e30, also gives 0 and is not
// clamped to the maximum.
TEST(SampleConversionTest, FloatTimes32767CutTowardZero) {
  struct Case {
    float x;
    std::uint16_t stored;
  } cases[] = {{1.0f, 0x7FFF}, {-1.0f, 0x8001}, {0.5f, 16383}, {-0.5f, static_cast<std::uint16_t>(-16383)},
               {0.00002f, 0}, {1e30f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(MicrophoneManager::toSample16(c.x), c.stored);
  }
}

// The headset flag decides the silence level (10 with, 15 without) and the echo mode, while the
// gain depends on both inputs: device 3 has 70 with a headset and 80 without. The silence timeout
// is 2000 in every case.
TEST(MicrophonePresetTest, ByDeviceKindAndHeadset) {
  struct Case {
    std::uint32_t device;
    bool headset;
    double gain;
    double silence;
    const char* echo;
  } cases[] = {{3, true, 70, 10, "headset"}, {1, true, 50, 10, "headset"}, {5, false, 60, 15, "halfDuplex"},
               {0, false, 80, 15, "halfDuplex"}, {3, false, 80, 15, "halfDuplex"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.device) + (c.headset ? " headset" : ""));
    const auto p = MicrophoneManager::presetFor(c.device, c.headset);
    EXPECT_EQ(p.gain, c.gain);
    EXPECT_EQ(p.silenceLevel, c.silence);
    EXPECT_EQ(p.silenceTimeout, 2000);
    EXPECT_STREQ(p.echoSuppressionMode, c.echo);
  }
}

TEST_F(MicrophoneApiTest, ChunksOf1600BytesAndTheFlushOfTheRest) {
  auto capture = install();
  MicrophoneManager m(loop_);
  std::vector<Chunk> chunks;
  recordChunks(m, chunks);
  ASSERT_TRUE(m.openMicrophone(MicrophoneManager::DEVICE_WINDOWS, false));
  EXPECT_EQ(m.getGain(), 80);
  // Opening applied the preset gain of 80, which would change the sample values, so the neutral
  // gain has to be set after it.
  m.setGain(50);  // 50 leaves the samples as captured

  std::vector<float> batch(1000);
  // Opposite full-scale marks sit on both sides of the chunk border: index 799 is the last sample
  // of the first chunk, index 800 the first of the next. A border shifted by one sample would show
  // in the bytes.
  for (std::size_t i = 0; i < batch.size(); ++i) batch[i] = i == 799 ? 1.0f : (i == 800 ? -1.0f : 0.0f);
  capture->push(batch);
  loop_.step(1.0 / 60);
  ASSERT_EQ(chunks.size(), 1u);  // at the 800th sample
  EXPECT_EQ(chunks[0].bytes.size(), 1600u);
  EXPECT_EQ(chunks[0].code, MicrophoneSamplingEvent::FEED_DATA_PROCESS);
  // The high byte comes first: 0x7FFF is stored as 7F, FF in the last two of the 1600 bytes.
  EXPECT_EQ(chunks[0].bytes[1598], 0x7F);
  EXPECT_EQ(chunks[0].bytes[1599], 0xFF);

  loop_.step(0.05);
  EXPECT_EQ(chunks.size(), 1u);  // not yet 100 ms of quiet
  // The quiet time is now 0.05 + 0.06 = 0.11 s, past the 100 ms limit, so the remaining 200
  // samples go out as a short chunk of 400 bytes.
  loop_.step(0.06);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[1].bytes.size(), 400u);
  EXPECT_EQ(chunks[1].bytes[0], 0x80);  // the 801st sample starts the new chunk
  EXPECT_EQ(chunks[1].bytes[1], 0x01);
  loop_.step(0.2);
  EXPECT_EQ(chunks.size(), 2u);  // the chunk was emptied

  // An exactly full chunk is not reported twice by the flush.
  capture->push(std::vector<float>(800, 0.25f));
  loop_.step(1.0 / 60);
  loop_.step(0.2);
  EXPECT_EQ(chunks.size(), 3u);

  m.closeMicrophone();
  EXPECT_EQ(capture->openNow(), 0);
  // A closed manager answers with -1 or no name, not with the last values of the device.
  EXPECT_EQ(m.getGain(), -1);
  EXPECT_EQ(m.getMicActivityLevel(), -1);
  EXPECT_EQ(m.getMicName(), std::nullopt);
}

// Each row stops the opening at a later point: no support, no device, no unmuted device, then a
// device that fails to open. Muted devices are skipped, so b at index 1 is taken when a is muted.
TEST_F(MicrophoneApiTest, ChoosingAMicrophone) {
  struct Case {
    const char* name;
    std::vector<ScriptedCapture::Device> devices;
    bool supported;
    bool opens;
    const char* logLine;
  } cases[] = {
      {"unsupported", {{"a", false}}, false, false, "Microphone is unsupported"},
      {"no microphone", {}, true, false, "Microphone not found"},
      {"every one muted", {{"a", true}, {"b", true}}, true, false, "Microphone muted"},
      {"first unmuted one", {{"a", true}, {"b", false}}, true, true, "selected microphone [b] index[1]"},
      // Listed, but the device cannot be opened: no microphone, not a silent success.
      {"opening fails", {{"a", false, false}}, true, false, "Microphone open failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.devices, c.supported);
    MicrophoneManager m(loop_);
    std::vector<std::string> lines;
    // The listener has to be in place before opening, because the log lines are sent during that
    // call.
    m.addEventListener(MicrophoneLogEvent::LOG, [&](platform::Event& e) {
      lines.push_back(static_cast<MicrophoneLogEvent&>(e).message);
    });
    EXPECT_EQ(m.openMicrophone(0, false), c.opens);
    EXPECT_EQ(m.isOpen(), c.opens);
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("[MicrophoneManager] ") + c.logLine), lines.end());
  }
  // Names can be listed without opening a device or creating a manager.
  install({{"a", false}, {"b", false}});
  EXPECT_EQ(MicrophoneManager::getMicNames(), (std::vector<std::string>{"a", "b"}));  // none open
}

// The callback gets a reason text for each kind of failure and no reason on success.
TEST_F(MicrophoneApiTest, OpeningWithPermissionAnswersTheReasonTexts) {
  struct Case {
    const char* name;
    std::vector<ScriptedCapture::Device> devices;
    bool supported;
    bool opened;
    std::optional<std::string> reason;
  } cases[] = {
      {"unsupported", {{"a", false}}, false, false, std::string("Microphone not supported.")},
      // Linux asks no permission: with no device there is none to ask for.
      {"no device", {}, true, false, std::string("Opening default microphone device failed.")},
      {"all muted", {{"a", true}, {"b", true}}, true, false, std::string("Microphone muted.")},
      {"granted", {{"a", false}}, true, true, std::nullopt},
      {"opening fails", {{"a", false, false}}, true, false, std::string("MicrophoneManager::openMicrophone failed.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.devices, c.supported);
    LXMicrophoneManager m(loop_);
    int answers = 0;
    m.openMicrophoneWithPermission(0, false, [&](bool opened, const std::optional<std::string>& reason) {
      ++answers;
      EXPECT_EQ(opened, c.opened);
      EXPECT_EQ(reason, c.reason);
    });
    // No loop step comes before this check, so the answer must arrive within the call itself, and
    // exactly once.
    EXPECT_EQ(answers, 1);
    if (c.opened) {
      // Capture never stops for silence.
      EXPECT_EQ(m.microphone()->silenceLevel(), 0);
      EXPECT_EQ(m.microphone()->silenceTimeout(), -1);
    }
  }
  LXMicrophoneManager plain(loop_);
  // This manager opens only through openMicrophoneWithPermission; the plain call throws and
  // doesn't quietly skip the permission step.
  EXPECT_THROW(plain.openMicrophone(0, false), std::logic_error);
}

// The callback gets each captured batch as 32-bit floats, without conversion to 16 bits or cutting
// into chunks. The sample values are exact in binary, so they can be compared for equality.
TEST_F(MicrophoneApiTest, RawBatchesReachTheCallbackAsBigEndianFloats) {
  auto capture = install();
  LXMicrophoneManager m(loop_);
  std::vector<float> got;
  int sampling = 0;
  m.addEventListener(MicrophoneSamplingEvent::SAMPLING, [&](platform::Event&) { ++sampling; });
  // The answer callback may be left empty when the caller doesn't need the outcome.
  m.openMicrophoneWithPermission(0, false, {});
  m.setGain(50);
  m.callback([&](platform::ByteArray& b) {
    EXPECT_EQ(b.position(), 0u);
    while (b.bytesAvailable() >= 4) got.push_back(b.readFloat());
  });
  capture->push({0.25f, -0.5f, 1.0f});
  loop_.step(1.0 / 60);
  loop_.step(1.0 / 60);  // an empty batch is not delivered
  EXPECT_EQ(got, (std::vector<float>{0.25f, -0.5f, 1.0f}));
  EXPECT_EQ(sampling, 0);  // no chunking here
  // Removing the callback stops delivery only: the batch pushed next is dropped while the
  // microphone stays open.
  m.callback(nullptr);
  capture->push({0.5f});
  loop_.step(1.0 / 60);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_TRUE(m.isOpen());
}

// Recording appends at the end while playing goes on from its own cursor. 1600 shorts are 3200
// bytes; after 1600 bytes are read, 160 more shorts make the length 3520, which leaves 3520 - 1600
// = 1920 bytes to play.
TEST(RecordPlayByteArrayTest, CursorsOfRecordingAndFeeding) {
  RecordPlayByteArray b;
  EXPECT_FALSE(b.isRecording());
  b.record();
  for (int i = 0; i < 1600; ++i) b.writeShort(i);
  b.play();
  EXPECT_EQ(b.bytesAvailableForPlay(), 3200u);
  b.readBytes(1600);
  EXPECT_EQ(b.bytesAvailableForPlay(), 1600u);
  b.record();
  for (int i = 0; i < 160; ++i) b.writeShort(0x7F00 + i);
  EXPECT_EQ(b.length(), 3520u);  // after the first 3200
  EXPECT_EQ(b.bytesAvailableForPlay(), 1920u);
  b.play();
  EXPECT_EQ(b.bytesAvailableForPlay(), 1920u);
  // A second play() in a row must leave the cursor at 1600 and not take some other position for
  // it.
  b.play();
  EXPECT_EQ(b.bytesAvailableForPlay(), 1920u);
  EXPECT_EQ(b.position(), 1600u);
  b.setPosition(3200);
  EXPECT_EQ(b.readShort(), 0x7F00);
}

class DummyMicrophoneTest : public ContentCacheTest {};

TEST_F(DummyMicrophoneTest, ReplaysTheFileFromItsStartThenSilence) {
  initCache();
  std::vector<std::uint8_t> file(1000);
  // A changing pattern shows a wrong start offset, which a constant fill would hide.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 13 + 1);
  std::filesystem::create_directories(root / "package" / "dev");
  std::ofstream(root / "package" / "dev" / "replay.f32", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  auto capture = std::make_shared<ScriptedCapture>();
  platform::Microphone::setBackend(capture);
  {
    // The inner scope destroys the microphone before the backend is taken away.
    LXMicrophoneDummy m;
    std::vector<std::vector<std::uint8_t>> batches;
    m.openMicrophoneWithPermission(0, false, {});
    m.dummyAudioSource(std::string("dev/replay.f32"));
    m.callback([&](platform::ByteArray& b) { batches.push_back(b.bytes()); });
    // The file is found asynchronously, so samples are pushed only once it is open.
    ASSERT_TRUE(pump([&] { return m.replayFileOpen(); }));
    for (int i = 0; i < 2; ++i) {
      // Only the size of the captured batch matters: 2048 floats of 4 bytes ask for 8192 bytes.
      // The file fills the first 1000, zeros fill the other 7192, and the 0.5 samples never reach
      // the callback.
      capture->push(std::vector<float>(2048, 0.5f));  // 8192 bytes
      platform::RunLoop::main().step(1.0 / 60);
    }
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[0].size(), 8192u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), batches[0].begin()));
    EXPECT_TRUE(std::all_of(batches[0].begin() + 1000, batches[0].end(), [](std::uint8_t v) { return v == 0; }));
    EXPECT_EQ(batches[1], std::vector<std::uint8_t>(8192, 0));
    EXPECT_FALSE(m.replayFileOpen());

    // Setting the callback again replays from the beginning.
    m.callback([&](platform::ByteArray& b) { batches.push_back(b.bytes()); });
    ASSERT_TRUE(pump([&] { return m.replayFileOpen(); }));
    // 250 floats are 1000 bytes, exactly the length of the file.
    capture->push(std::vector<float>(250, 0.5f));
    platform::RunLoop::main().step(1.0 / 60);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), batches.back().begin()));
  }
  // The backend reset in MicrophoneApiTest's TearDown doesn't run for this fixture, so the test
  // does it itself.
  platform::Microphone::setBackend(nullptr);
}

// Each file is filled with its own byte value, so the delivered batch tells which one was opened.
TEST_F(DummyMicrophoneTest, AnAnswerForAnEarlierRequestOrAGoneMicrophoneOpensNothing) {
  initCache();
  // The earlier request downloads its file, the later one finds its file in the package: the
  // earlier answer comes last and must not replace the later file.
  server->writeFile("dev/old.f32", std::string(64, '\x11'));
  std::filesystem::create_directories(root / "package" / "dev");
  std::ofstream(root / "package" / "dev" / "new.f32", std::ios::binary) << std::string(64, '\x22');

  auto capture = std::make_shared<ScriptedCapture>();
  platform::Microphone::setBackend(capture);
  {
    LXMicrophoneDummy m;
    std::vector<std::vector<std::uint8_t>> batches;
    m.openMicrophoneWithPermission(0, false, {});
    m.callback([&](platform::ByteArray& b) { batches.push_back(b.bytes()); });
    m.dummyAudioSource(std::string("dev/old.f32"));
    m.dummyAudioSource(std::string("dev/new.f32"));
    ASSERT_TRUE(pump([&] { return m.replayFileOpen(); }));
    ASSERT_TRUE(pump([&] { return !server->hitsFor("dev/old.f32").empty(); }));
    // A hit on the server only shows that the request arrived; the answer still needs time to
    // reach the microphone before the check means anything.
    settle();
    // 16 floats are 64 bytes, the whole of either file, so the batch has no silence at its end.
    capture->push(std::vector<float>(16, 0.5f));
    platform::RunLoop::main().step(1.0 / 60);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], std::vector<std::uint8_t>(64, 0x22));
  }
  // A microphone gone before its file is found: the answer touches nothing.
  auto gone = std::make_unique<LXMicrophoneDummy>();
  gone->callback([](platform::ByteArray&) {});
  gone->dummyAudioSource(std::string("dev/late.f32"));
  server->writeFile("dev/late.f32", std::string(64, '\x33'));
  gone.reset();
  ASSERT_TRUE(pump([&] { return !server->hitsFor("dev/late.f32").empty(); }));
  settle();
  platform::Microphone::setBackend(nullptr);
}
