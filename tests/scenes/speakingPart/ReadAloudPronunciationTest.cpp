// The read-aloud sentence rows, their badges and the tip dialog: badges and the practice flag
// from the recognised words, the time-out, retry, one attempt at a time across rows, and the
// speech pause of the tip dialog. The microphone replays a held-out clip and the recognizer is
// the loopback stand-in.
#include <algorithm>

#include "ReadAloudJudgeFixture.h"
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/readAloud/ReadAloudKotuButton.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronounciationPartsDialog.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationParts.h"
#include "support/recognition/FakeRecognitionService.h"

using namespace lexoria;
using platform::Value;
using testsupport::recognition::ScriptedAnswer;
using Row = ReadAloudPronunciationParts;

namespace {

using readaloudtest::reply;

// Stands in for the display: ends what runs in all its rows.
class RowOwner : public Row::Owner {
public:
  // Ends what runs in each listed row, the caller's own included, then stops the blink. The blink
  // is static state shared by the rows, so stopping them one by one is followed by a single call
  // for it.
  void allSoundStop() override {
    for (const auto& r : rows) r->allSoundStop();
    PronouncePartsTweenManager::stopBlinkAnimation();
  }
  // A row is reached by allSoundStop() once it is in this list, so addRow() pushes each row it
  // makes.
  std::vector<std::shared_ptr<Row>> rows;
};

// One press of a badge as the row's tip callback reports it. The field order matters, because
// addRow() fills it by aggregate initialisation.
struct Tip {
  std::string image, sound;
  bool ng;
};

// Puts rows straight on the stage without a display. RowOwner takes the display's part, and badge
// presses land in `tips` instead of opening a dialog.
class PronunciationTest : public readaloudtest::ReadAloudJudgeTest {
protected:
  void SetUp() override {
    ReadAloudJudgeTest::SetUp();
    readAloudPicture("tip1", 600, 400, 0xFFEEEEEE);
    for (const char* name : {"s1", "s2", "tip_voice"}) sound(name, 2);
    owner = std::make_shared<RowOwner>();
  }
  // Rows go first, while the judge, the speech host and the Preference that the base SetUp()
  // installed are still in place. The base TearDown() takes those down.
  void TearDown() override {
    for (const auto& r : owner->rows) r->dispose();
    owner->rows.clear();
    ReadAloudJudgeTest::TearDown();
  }

  // A sentence of phrases with the given point types; key phrases carry a tip.
  static Value sentence(const std::vector<int>& pointTypes, const std::string& voice = "sound/s1.mp3",
                        const std::string& tipImage = "%images/tip1.png") {
    // Phrase texts are "word0 ", "word1 " and so on. The trailing space is part of the text and
    // becomes the gap that the layout test measures.
    Value phrases = Value::array();
    for (std::size_t i = 0; i < pointTypes.size(); ++i) {
      Value p{{"phrase", "word" + std::to_string(i) + " "}, {"pointType", pointTypes[i]}};
      // Point type 1 marks a key phrase. With an empty `tipImage` the "imageFile" key is left out
      // altogether while "soundFile" stays, which gives a tip that has a voice but no picture.
      if (pointTypes[i] == 1) {
        if (!tipImage.empty()) p.set("imageFile", tipImage);
        p.set("soundFile", "%sound/tip_voice.mp3");
      }
      phrases.push(p);
    }
    return Value{{"phrases", phrases}, {"soundFile", voice}, {"grammarFile", "s.gramx"}};
  }
  // Builds a row, places it and registers it with the owner. The callback captures the fixture, so
  // rows must not outlive it; TearDown() disposes of them.
  std::shared_ptr<Row> addRow(const Value& data, int number = 1) {
    auto row = Row::create(owner, number, data,
                           {"btn_sound_play_on_n226", "btn_sound_stop_on_n226", "btn_rec_on_n226", "btn_rec_on_n226",
                            "btn_retry_on_226", "btn_play_on_n226", "btn_play_stop_on_n226"},
                           [this](const std::string& image, const std::string& voice, bool ng) {
                             tips.push_back({image, voice, ng});
                           });
    // The position is taken before the row joins the list: the first row gets 580, the second 800.
    // Clearing the list starts again at 580.
    row->setY(580 + 220 * static_cast<double>(owner->rows.size()));
    engine.stage().addChild(row);
    owner->rows.push_back(row);
    return row;
  }
  // One judged attempt answered with the given word confidences.
  void judged(const std::shared_ptr<Row>& row, const std::vector<double>& words) {
    // A fresh microphone for each attempt, so the clip plays from its start whatever an earlier
    // attempt used up. The reply is scripted before the tap as well, so it is ready when the
    // request arrives.
    speak();
    recognizer->script({ScriptedAnswer::reply(reply(words))});
    tapOn(*row->recButton());
    // ASSERT_ macros need a function returning void, and a failure here leaves this helper but not
    // the test that called it.
    ASSERT_TRUE(row->isAttemptRunning());
    // Waits on the manual clock, at most the default 30 s, which is 600 steps of 0.05 s.
    ASSERT_TRUE(until([&] { return !row->isAttemptRunning(); }));
  }
  // Per phrase: "OK", "NG" or "-" (no badge).
  static std::vector<std::string> badgeLook(const Row& row) {
    // An empty slot and a badge without a button both read as "-". A test that must tell them
    // apart looks at badges() itself.
    std::vector<std::string> out;
    for (const auto& b : row.badges())
      out.push_back(!b || !b->button() ? "-" : b->reTryFlg() ? "NG" : "OK");
    return out;
  }
  // Keeps the three effect names and drops the rest, so the model voices a row fetches do not
  // disturb the comparison. Order and repeats are kept.
  std::vector<std::string> speechPlayed() const {
    std::vector<std::string> r;
    for (const auto& n : library->fetched)
      if (n == "se_Wrong" || n == "se_tryAgain" || n == "se_tapped") r.push_back(n);
    return r;
  }

  std::shared_ptr<RowOwner> owner;
  std::vector<Tip> tips;
};

}  // namespace

TEST_F(PronunciationTest, BadgesAndThePracticeFlagFollowTheRecognisedWords) {
  // `words` is what the recognizer answers and `confidences` what the row keeps. Words pair with
  // phrases by position: in the first case word 1 falls on an ordinary phrase and is dropped as
  // -1, while phrases 2 and 3 have no word and get 0, which is NG. `retry` is true when more than
  // half of the key phrases are NG: two of three is, one of two is not, and none of none is not.
  struct Case {
    const char* name;
    std::vector<int> pointTypes;
    std::vector<double> words;
    std::vector<double> confidences;
    std::vector<std::string> badges;
    bool retry;
  } cases[] = {
      {"fewer words: missing key phrases are NG", {1, 0, 1, 1}, {0.9, 0.9}, {0.9, -1, 0, 0}, {"OK", "-", "NG", "NG"},
       true},
      {"extra words are ignored", {1, 1}, {0.9, 0.7, 0.1, 0.1}, {0.9, 0.7}, {"OK", "OK"}, false},
      {"exactly half NG is cleared", {1, 1}, {0.3, 0.9}, {0.3, 0.9}, {"NG", "OK"}, false},
      {"two of three NG needs practice", {1, 1, 1}, {0.1, 0.9, 0.4}, {0.1, 0.9, 0.4}, {"NG", "OK", "NG"}, true},
      {"point type 2 keeps its slot", {2, 1, 3, 1}, {0.1, 0.9, 0.1, 0.5}, {-1, 0.9, -1, 0.5}, {"-", "OK", "-", "OK"},
       false},
      {"no key phrase is cleared by any words", {0, 2}, {0.1}, {-1, -1}, {"-", "-"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = addRow(sentence(c.pointTypes));
    EXPECT_TRUE(row->reTryFlg()) << "a new row needs practice";
    judged(row, c.words);
    // The doubles are compared exactly, so table values must survive the six decimals that reply()
    // writes with std::to_string; 0.9 travels as 0.900000.
    EXPECT_EQ(row->resultKotuButtonConfidenceList(), c.confidences);
    EXPECT_EQ(badgeLook(*row), c.badges);
    EXPECT_EQ(row->reTryFlg(), c.retry);
    EXPECT_NE(row->recordedVoice(), nullptr);
    // After a judgement, play and retry take the place of the record button and its indicator.
    EXPECT_TRUE(row->playButton()->visible());
    EXPECT_TRUE(row->retryButton()->visible() && row->retryButton()->isActive());
    EXPECT_FALSE(row->recButton()->visible() || row->recIndicator()->visible());
    EXPECT_FALSE(Row::_isRecording);
    // Each badge stands under its own phrase.
    for (std::size_t i = 0; i < row->badges().size(); ++i) {
      // Slots of ordinary phrases are null, so the pointer is checked before the button.
      if (!row->badges()[i] || !row->badges()[i]->button()) continue;
      const auto& phrase = *row->phraseTexts()[i];
      EXPECT_EQ(row->badges()[i]->button()->x(), phrase.x());
      // The badge may overlap the lower half of its phrase, but its bottom edge has to stay inside
      // the row's band or it would run into the next row.
      EXPECT_GT(row->badges()[i]->button()->y(), phrase.y() + phrase.height() / 2);
      EXPECT_LE(row->badges()[i]->button()->y() + row->badges()[i]->button()->height(), Row::BAND_HEIGHT);
    }
    // Each case works on a row of its own. Emptying the owner's list also puts the next row back
    // at the first position.
    row->dispose();
    owner->rows.clear();
  }
}

TEST_F(PronunciationTest, ANewRowIsUnjudgedAndShowsOnlyModelVoiceAndRecord) {
  auto row = addRow(sentence({1, 0, 1}), 3);
  EXPECT_EQ(row->numberText(), "03");
  EXPECT_TRUE(row->reTryFlg());
  // -1 means not judged and is different from 0, which a judged key phrase gets when no word was
  // recognised for it.
  EXPECT_EQ(row->resultKotuButtonConfidenceList(), (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(row->recordedVoice(), nullptr);
  EXPECT_EQ(badgeLook(*row), (std::vector<std::string>{"-", "-", "-"}));
  // badgeLook() shows "-" for all three phrases, so the slots are checked directly: key phrases
  // already have a badge object that has no button yet.
  EXPECT_TRUE(row->badges()[0] && !row->badges()[1] && row->badges()[2]) << "slots only for key phrases";
  EXPECT_TRUE(row->soundPlayButton()->visible() && row->recButton()->visible());
  EXPECT_FALSE(row->playButton()->visible() || row->retryButton()->visible() || row->soundStopButton()->visible());
  EXPECT_TRUE(row->retryButton()->isActive()) << "retry is active while hidden";
  EXPECT_EQ(row->phraseTexts()[0]->color(), Row::KEY_PHRASE_COLOR);
  EXPECT_EQ(row->phraseTexts()[1]->color(), Row::PHRASE_COLOR);
  // The second phrase starts after the end of the first, with a gap of less than 30. Both bounds
  // are needed: one catches overlap, the other a phrase that drifted away.
  EXPECT_GT(row->phraseTexts()[1]->x(), row->phraseTexts()[0]->x() + row->phraseTexts()[0]->width());
  EXPECT_LT(row->phraseTexts()[1]->x(), row->phraseTexts()[0]->x() + row->phraseTexts()[0]->width() + 30);
}

TEST_F(PronunciationTest, RetryKeepsTheJudgementAndATimeOutPutsTheRowBackToUnjudged) {
  auto row = addRow(sentence({1, 1}));
  judged(row, {0.9, 0.1});
  // A copy, so the comparison after retry is against the values as they stood before it.
  const auto judgedList = row->resultKotuButtonConfidenceList();

  tapOn(*row->retryButton());
  // Retry drops the recording and offers the record button again, but leaves badges, confidences
  // and the practice flag alone. With 0.9 and 0.1 one of two is NG, so the flag is still false.
  EXPECT_EQ(row->recordedVoice(), nullptr);
  EXPECT_TRUE(row->recButton()->visible());
  EXPECT_FALSE(row->playButton()->visible() || row->retryButton()->visible());
  // Retry is inactive once pressed, unlike on a new row, where it is hidden but active.
  EXPECT_FALSE(row->retryButton()->isActive());
  EXPECT_EQ(badgeLook(*row), (std::vector<std::string>{"OK", "NG"})) << "the old badges stay";
  EXPECT_EQ(row->resultKotuButtonConfidenceList(), judgedList);
  EXPECT_FALSE(row->reTryFlg());

  // Nothing is said for the whole minute.
  speak(false);
  const std::size_t requests = recognizer->requestCount();
  // Forgets the sounds of the judged attempt, so the check at the end sees those of the silent
  // attempt alone.
  library->fetched.clear();
  tapOn(*row->recButton());
  EXPECT_TRUE(Row::_isRecording);
  // The default limit of 30 s would give up before the attempt does, so 70 s are allowed, which is
  // also the length of the silent clip.
  ASSERT_TRUE(until([&] { return !row->isAttemptRunning(); }, 70));
  EXPECT_EQ(recognizer->requestCount(), requests) << "nothing was sent";
  EXPECT_FALSE(Row::_isRecording);
  // A time-out wipes the earlier judgement that retry had kept: badges and confidences are cleared
  // and the row needs practice again.
  EXPECT_EQ(badgeLook(*row), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(row->resultKotuButtonConfidenceList(), (std::vector<double>{-1, -1}));
  EXPECT_EQ(row->recordedVoice(), nullptr);
  EXPECT_TRUE(row->reTryFlg());
  EXPECT_TRUE(row->recButton()->visible());
  EXPECT_FALSE(row->recIndicator()->visible() || row->playButton()->visible() || row->retryButton()->visible());
  // Exactly one effect is fetched for the time-out, with neither "se_tryAgain" nor "se_tapped"
  // beside it.
  EXPECT_EQ(speechPlayed(), (std::vector<std::string>{"se_Wrong"}));
}

TEST_F(PronunciationTest, AnotherRowsModelVoiceDuringAnAttemptCancelsIt) {
  auto first = addRow(sentence({1, 1}), 1);
  auto second = addRow(sentence({1}, "sound/s2.mp3"), 2);
  // Two OK badges are the state that the cancelled attempt further down must leave untouched.
  judged(first, {0.9, 0.9});

  // One row plays at a time: another row's model voice ends this row's playback.
  tapOn(*first->playButton());
  EXPECT_TRUE(first->playStopButton()->visible());
  tapOn(*second->soundPlayButton());
  // The tap on the second row goes through the owner's allSoundStop(), which puts the first row's
  // play button back.
  EXPECT_FALSE(first->playStopButton()->visible());
  EXPECT_TRUE(first->playButton()->visible());
  tapOn(*second->soundStopButton());
  EXPECT_TRUE(second->soundPlayButton()->visible());
  EXPECT_FALSE(PronouncePartsTweenManager::isBlink());

  // A second attempt that the recognizer would judge all NG.
  tapOn(*first->retryButton());
  // Two NG words would change both badges and set the practice flag, so a reply that still got
  // through would show in the checks below.
  recognizer->script({ScriptedAnswer::reply(reply({0.1, 0.1}))});
  speak();
  tapOn(*first->recButton());
  ASSERT_TRUE(first->isAttemptRunning());
  EXPECT_TRUE(first->recIndicator()->visible());
  // Lets one frame pass so that the attempt is cancelled while it is under way and not in the
  // moment it starts.
  engine.step(0.05);
  tapOn(*second->soundPlayButton());
  EXPECT_FALSE(first->isAttemptRunning());
  EXPECT_FALSE(Row::_isRecording);
  EXPECT_FALSE(first->recIndicator()->visible());
  // The cancelled attempt ends with play and retry on show, not with the record button as after a
  // time-out.
  EXPECT_TRUE(first->playButton()->visible() && first->retryButton()->visible());
  EXPECT_TRUE(second->soundStopButton()->visible());
  // The blink has one target for all rows. Cancelling the first row must not stop the blink that
  // the second row's stop button has just taken over.
  EXPECT_EQ(PronouncePartsTweenManager::target(), second->soundStopButton());
  // Gives a late reply time to arrive and the model voice time to end, so both can be checked.
  run(4);
  EXPECT_EQ(badgeLook(*first), (std::vector<std::string>{"OK", "OK"})) << "the cancelled attempt reports nothing";
  EXPECT_FALSE(first->reTryFlg());
  EXPECT_TRUE(second->soundPlayButton()->visible()) << "the model voice has played out";
  EXPECT_FALSE(second->soundStopButton()->visible());
  EXPECT_FALSE(PronouncePartsTweenManager::isBlink());
}

TEST_F(PronunciationTest, AStoredResultShowsItsRecordingAndBadges) {
  auto row = addRow(sentence({1, 0, 1}));
  auto voice = platform::Sound::fromSamples(std::vector<float>(8000, 0.1f), 1);
  // Fills the row from a stored result without microphone or recognizer. The list has one entry
  // per phrase, with -1 for the ordinary one.
  row->setModelData(ReadAloudResultPronunciationModel(voice, {0.2, -1, 0.7}, true));
  EXPECT_EQ(badgeLook(*row), (std::vector<std::string>{"NG", "-", "OK"}));
  EXPECT_EQ(row->recordedVoice(), voice);
  EXPECT_TRUE(row->playButton()->visible() && row->retryButton()->visible() && row->retryButton()->isActive());
  EXPECT_FALSE(row->recButton()->visible());
  // The model was built with true, yet the row ends with false: it follows the confidences, where
  // 0.2 is NG and 0.7 is OK, so no more than half is NG.
  EXPECT_FALSE(row->reTryFlg()) << "one NG of two";

  // Pressing a badge passes its tip on.
  tapOn(*row->badges()[0]->button());
  ASSERT_EQ(tips.size(), 1u);
  // The row hands on the path as it stands in the data, with the leading "%"; resolving it is left
  // to the receiver.
  EXPECT_EQ(tips[0].image, "%images/tip1.png");
  EXPECT_EQ(tips[0].sound, "%sound/tip_voice.mp3");
  EXPECT_TRUE(tips[0].ng);

  // Unjudged key phrases of a stored result show no badge.
  auto unjudged = addRow(sentence({1}));
  unjudged->setModelData(ReadAloudResultPronunciationModel(nullptr, {-1}, true));
  EXPECT_EQ(badgeLook(*unjudged), (std::vector<std::string>{"-"}));
  // Without a stored recording the row stays at the record button.
  EXPECT_TRUE(unjudged->recButton()->visible());
}

namespace {

using Display = ReadAloudPronunciationDisplay;
using TipDialog = ReadAloudPronounciationPartsDialog;

// Runs the same rows inside the real display with a lesson player behind it, so the display takes
// RowOwner's place and answers badge presses with a tip dialog.
class PronunciationDisplayTest : public PronunciationTest {
protected:
  void SetUp() override {
    PronunciationTest::SetUp();
    addReadAloudPictures();
  }
  void TearDown() override {
    // The display goes before the base fixture takes down the services it uses. The check covers a
    // test that ended before show() made one.
    if (display) display->dispose();
    display.reset();
    // Speech state in SoundManager is static and outlives a test, so a held speech must not reach
    // the next one.
    SoundManager::resetSpeeches(true);
    PronunciationTest::TearDown();
  }
  // A pronunciation part of `sentences` sentences, each of a key phrase, an ordinary phrase
  // and a key phrase.
  static Value part(int sentences, const std::string& tipImage = "%images/tip1.png") {
    Value questions = Value::array();
    for (int q = 1; q <= sentences; ++q) {
      // Odd sentences use s1 and even ones s2, so neighbouring rows have different model voices.
      questions.push(
          Value{{"questionNo", q}, {"question", sentence({1, 0, 1}, q % 2 ? "sound/s1.mp3" : "sound/s2.mp3", tipImage)}});
    }
    return Value{{"displayNum", 1}, {"partType", 4}, {"directiveText", "Read each sentence aloud."},
                 {"questions", questions}};
  }
  // Wraps the part in a lesson of one part and moves the player onto it before the display is
  // made. The UI is then reset and filled, in the same order as when a test changes to another
  // part.
  void show(const Value& shown) {
    Value doc{{"lessonMeta", Value{{"lessonId", readaloudtest::kId}, {"lessonName", "Read aloud"}}},
              {"lessonData", Value{{"parts", Value::array({shown})}}}};
    player = LessonDataPlayerReadAloud::create(doc, readaloudtest::kId, [](Value*, PartStep) {});
    player->createQue(1);
    player->next();
    display = ReadAloudConstructionDisplay::create<Display>(scheduler, recorder(), player);
    engine.stage().addChild(display);
    display->resetUI();
    display->updateUI(shown, "Read aloud");
  }
  // Looks the row up at each call, because updateUI() replaces the rows when the part changes.
  // at() throws for a row that does not exist.
  std::shared_ptr<Row> row(std::size_t i) { return display->rows().at(i); }

  std::shared_ptr<Display> display;
};

}  // namespace

TEST_F(PronunciationDisplayTest, TwoSentencesStandOnTheDisplayAndThreeScroll) {
  show(part(2));
  ASSERT_EQ(display->rows().size(), 2u);
  // Two rows of 220 take 440 and fit the 460 high area, so no scrolling is needed. Three take 660
  // and do not fit.
  EXPECT_FALSE(display->rowScrollField()->visible());
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(row(i)->parent(), display->rowArea().get());
    EXPECT_EQ(row(i)->y(), 580 + 220 * static_cast<double>(i));
    EXPECT_EQ(row(i)->numberText(), i == 0 ? "01" : "02");
  }
  EXPECT_TRUE(display->okButton()->isActive());
  EXPECT_EQ(display->button("btnScopeOff"), nullptr) << "no scope control";

  // Holding the old row keeps the object alive after the display lets go of it, so its missing
  // parent can be checked.
  auto old = row(0);
  display->resetUI();
  display->updateUI(part(3), "Read aloud");
  EXPECT_EQ(old->parent(), nullptr) << "the previous part's rows are gone";
  ASSERT_EQ(display->rows().size(), 3u);
  const auto& field = display->rowScrollField();
  EXPECT_TRUE(field->visible());
  EXPECT_EQ(field->y(), 580);
  EXPECT_EQ(field->frameHeight(), 460);
  EXPECT_EQ(field->contentsHeight(), 660);
  EXPECT_EQ(field->scrollY(), 0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(row(i)->parent(), field->content().get());
    // Inside the scroll field rows count from 0, because the field itself stands at 580. Rows
    // placed directly on the display carry the 580 themselves.
    EXPECT_EQ(row(i)->y(), 220 * static_cast<double>(i));
  }
}

TEST_F(PronunciationDisplayTest, OkStoresEverySentenceOnceAndAsksForTheNextPart) {
  show(part(2));
  // Only the second sentence is recorded, so the stored list holds one untouched and one judged
  // sentence. The 0.1 falls on the ordinary phrase and is stored as -1.
  judged(row(1), {0.9, 0.1, 0.3});
  tapOn(*display->okButton());
  EXPECT_EQ(sent, (std::vector<std::string>{"nextLesson"}));
  // OK goes inactive with the first press, which keeps a second press from storing the part twice.
  EXPECT_FALSE(display->okButton()->isActive());
  tapOn(*display->okButton());
  EXPECT_EQ(sent.size(), 1u) << "OK waits for the next part";
  ASSERT_EQ(player->readAloudResultModelList().size(), 1u);
  const auto& stored = player->readAloudResultModelList()[0];
  EXPECT_EQ(stored->partNo(), 1);
  ASSERT_NE(stored->pronunciationModelList(), nullptr);
  const auto& list = *stored->pronunciationModelList();
  ASSERT_EQ(list.size(), 2u);
  // Never recorded: still to practise, nothing judged.
  EXPECT_TRUE(list[0]->retryFlg());
  EXPECT_EQ(list[0]->kotubuttonConfidenceList(), (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(list[0]->recVoice(), nullptr);
  // One of two key phrases NG: cleared.
  EXPECT_FALSE(list[1]->retryFlg());
  EXPECT_EQ(list[1]->kotubuttonConfidenceList(), (std::vector<double>{0.9, -1, 0.3}));
  EXPECT_NE(list[1]->recVoice(), nullptr);

  // The scene stores what stands when the member quits on the last part.
  display->lastAddModel();
  // lastAddModel() appends another result for what stands on the display and sends no message, so
  // the list grows to two while `sent` stays at one.
  EXPECT_EQ(player->readAloudResultModelList().size(), 2u);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PronunciationDisplayTest, ATipWithoutAPictureShowsTheErrorAndHoldsNothing) {
  show(part(2, ""));
  judged(row(0), {0.1, 0.9, 0.9});
  // The model voice is running when the tip is asked for, so a pause that was set and not taken
  // back would leave it hanging.
  tapOn(*row(1)->soundPlayButton());
  tapOn(*row(0)->badges()[0]->button());
  EXPECT_EQ(codes, (std::vector<std::string>{"QV01E-0020-0001"}));
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
  EXPECT_FALSE(display->isDialog());
  // The failed tip must leave speech running: a level of -100 with no dialog open would have no
  // close button to lift it.
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0) << "the level is never left at -100";
  EXPECT_TRUE(row(1)->soundStopButton()->visible());
  run(3);
  EXPECT_TRUE(row(1)->soundPlayButton()->visible()) << "the model voice played on";

  // A picture that was never loaded is no picture either.
  display->kotuButtonCallBack("%images/missing.png", "", true);
  // The second failure adds its own code, and again no dialog or pause remains.
  EXPECT_EQ(codes.size(), 2u);
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0);
}

TEST_F(PronunciationDisplayTest, TheTipDialogHoldsTheRowsAndGivesThemBackWhenClosed) {
  show(part(2));
  judged(row(0), {0.1, 0.9, 0.9});

  // Closing without the tip voice resumes the held model voice.
  tapOn(*row(1)->soundPlayButton());
  engine.step(0.5);
  tapOn(*row(0)->badges()[0]->button());
  auto tip = display->tipDialog();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(TipDialog::isShowed);
  EXPECT_TRUE(display->isDialog());
  EXPECT_NE(tip->tryIcon(), nullptr) << "an NG badge's tip";
  EXPECT_EQ(SoundManager::speechPauseLevel(), -100);
  // Longer than what is left of the model voice. A stop button still on show afterwards means the
  // voice was held and did not simply play out.
  run(3);
  EXPECT_TRUE(row(1)->soundStopButton()->visible()) << "the model voice is held";
  engine.stepFrames(20);
  tapOn(*tip->closeButton());
  EXPECT_FALSE(TipDialog::isShowed);
  EXPECT_FALSE(display->isDialog());
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0);
  run(3);
  // The voice went on from where it was held, and the row returned to its play button by itself.
  EXPECT_TRUE(row(1)->soundPlayButton()->visible()) << "the model voice played out";

  // Closing after the tip voice, while it still plays, stops everything.
  tapOn(*row(1)->soundPlayButton());
  // The third phrase was judged 0.9, so this badge is OK and its tip comes without the try icon.
  tapOn(*row(0)->badges()[2]->button());
  // Each press opens a new dialog, so the pointer is fetched again.
  tip = display->tipDialog();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->tryIcon(), nullptr) << "an OK badge's tip";
  engine.stepFrames(20);
  tapOn(*tip->voiceButton());
  EXPECT_TRUE(TipDialog::samplePlayed);
  // The pause is lifted for the tip voice, which would otherwise be held too, and is set again
  // when that voice ends.
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0) << "the tip voice plays";
  run(3);
  EXPECT_EQ(SoundManager::speechPauseLevel(), -100) << "held again after the tip voice";
  // The first tap starts the voice and the second, half a second later, starts it over. The end of
  // the interrupted run must not set the pause while the new one plays.
  tapOn(*tip->voiceButton());
  engine.step(0.5);
  tapOn(*tip->voiceButton());
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0) << "the voice played again";
  engine.step(0.5);
  tapOn(*tip->closeButton());
  EXPECT_FALSE(TipDialog::isShowed || TipDialog::samplePlayed);
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0) << "the stopped tip voice does not hold speech again";
  // Checked straight after closing, with no time for playing out: once the tip voice has been
  // played, closing ends the row's model voice, where the first close resumed it.
  EXPECT_TRUE(row(1)->soundPlayButton()->visible());
  EXPECT_FALSE(row(1)->soundStopButton()->visible());
  EXPECT_FALSE(display->isDialog());
}

TEST_F(PronunciationDisplayTest, ATipPauseOrCloseDuringAnAttemptEndsIt) {
  show(part(2));
  judged(row(0), {0.1, 0.9, 0.9});
  // Retry keeps the old badges, so the first row still has a tip to press while the second row
  // records.
  tapOn(*row(0)->retryButton());
  struct Case {
    const char* name;
    std::function<void()> interrupt;
  } cases[] = {
      {"tip", [&] { tapOn(*row(0)->badges()[0]->button()); }},
      {"pause", [&] { display->pause(); }},
      {"close", [&] { tapOn(*display->button("btnClose")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    speak();
    // The reply would give OK badges, so a judgement that slipped through after the interruption
    // would be seen.
    recognizer->script({ScriptedAnswer::reply(reply({0.9, 0.9, 0.9}))});
    tapOn(*row(1)->recButton());
    ASSERT_TRUE(Row::_isRecording);
    engine.step(0.05);
    c.interrupt();
    // Of the three interruptions only the tip opens this dialog; the other two skip the check.
    if (display->tipDialog()) {
      EXPECT_EQ(SoundManager::speechPauseLevel(), -100) << "held while the tip is open";
    }
    EXPECT_FALSE(Row::_isRecording);
    EXPECT_FALSE(row(1)->isAttemptRunning());
    EXPECT_TRUE(row(1)->playButton()->visible() && row(1)->retryButton()->visible());
    run(3);
    EXPECT_EQ(badgeLook(*row(1)), (std::vector<std::string>{"-", "-", "-"})) << "nothing was judged";
    EXPECT_TRUE(row(1)->reTryFlg());
    // Back to where the member was.
    if (display->tipDialog()) tapOn(*display->tipDialog()->closeButton());
    if (display->isPaused()) display->resume();
    // Answers the quit question with its second button, which goes back to the lesson. The event
    // is sent to the button directly instead of through a tap.
    if (display->pauseDialog()) display->pauseDialog()->buttons()[1]->dispatchEventWith("triggered", true);
    engine.stepFrames(20);
    EXPECT_FALSE(display->isDialog());
    // An interrupted row shows play and retry, so retry is pressed to bring back the record button
    // for the next case.
    tapOn(*row(1)->retryButton());
  }
  // Each pause set along the way has been lifted again.
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0);
}

TEST_F(PronunciationDisplayTest, PauseAndTheQuitQuestionHoldTheModelVoice) {
  show(part(1));
  struct Case {
    const char* name;
    std::function<void()> hold, release;
  } cases[] = {
      {"pause", [&] { display->pause(); }, [&] { display->resume(); }},
      {"quit question", [&] { tapOn(*display->button("btnClose")); },
       [&] {
         engine.stepFrames(20);
         display->pauseDialog()->buttons()[1]->dispatchEventWith("triggered", true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tapOn(*row(0)->soundPlayButton());
    engine.step(0.5);
    c.hold();
    // Half a second has been played, and three more would be enough to finish the voice, so a
    // visible stop button shows that it is held.
    run(3);
    EXPECT_TRUE(row(0)->soundStopButton()->visible()) << "held";
    c.release();
    EXPECT_FALSE(display->isPaused() || display->isDialog());
    run(3);
    EXPECT_TRUE(row(0)->soundPlayButton()->visible()) << "played out after the release";
  }
}

// For the screens tour: two judged sentences under a scrolling picture, and a tip.
TEST_F(PronunciationDisplayTest, Screenshots) {
  const std::string lesson = "contents_SA/201604/rookie/lesson_01/";
  // Stops here if the sample art cannot be loaded, since the pictures below depend on it.
  ASSERT_TRUE(loadSampleArt({lesson + "images/question.png", lesson + "images/tip_park.png",
                             "images/v1/v1_common_0.atf", "images/v1/v1_common_0.xml"}));
  auto phrase = [](const char* text, int pointType) {
    Value p{{"phrase", text}, {"pointType", pointType}};
    if (pointType == 1) {
      p.set("imageFile", "%/images/tip_park.png");
      p.set("soundFile", "%/sounds/v03.mp3");
    }
    return p;
  };
  Value first{{"phrases", Value::array({phrase("Today ", 0), phrase("I want to talk ", 1), phrase("about ", 0),
                                        phrase("my town.", 1)})},
              {"soundFile", "%/sounds/v02.mp3"},
              {"grammarFile", "s1.gramx"}};
  Value second{{"phrases", Value::array({phrase("It has ", 0), phrase("a big park ", 1), phrase("and ", 0),
                                         phrase("a small library.", 1)})},
               {"soundFile", "%/sounds/v02.mp3"},
               {"grammarFile", "s2.gramx"}};
  Value shown{{"displayNum", 1},
              {"partType", 4},
              {"directiveText", "キーフレーズに気をつけて、英文を声に出して読みましょう。"},
              {"part", Value{{"imageFile", "%/images/question.png"}}},
              {"questions", Value::array({Value{{"questionNo", 1}, {"question", first}},
                                          Value{{"questionNo", 2}, {"question", second}}})}};
  show(shown);
  // Sets the Japanese title over the one that show() passes. The stored results are put into the
  // rows after this call, because updateUI() is what sets up the rows.
  display->updateUI(shown, "音読にチャレンジ");
  auto voice = platform::Sound::fromSamples(std::vector<float>(8000, 0.1f), 1);
  // Each sentence gets one OK and one NG badge: 0.9 and 0.3 here, 0.7 and 0.1 below. The ordinary
  // phrases at positions 0 and 2 carry -1.
  row(0)->setModelData(ReadAloudResultPronunciationModel(voice, {-1, 0.9, -1, 0.3}, false));
  row(1)->setModelData(ReadAloudResultPronunciationModel(voice, {-1, 0.7, -1, 0.1}, false));
  EXPECT_TRUE(screenshot("read_aloud_pronunciation_display"));

  // Calls the display's tip callback directly, with the same kind of arguments a badge passes on,
  // so no badge has to be pressed.
  display->kotuButtonCallBack("%/images/tip_park.png", "%/sounds/v03.mp3", true);
  ASSERT_NE(display->tipDialog(), nullptr);
  engine.stepFrames(30);
  EXPECT_TRUE(screenshot("read_aloud_pronunciation_tip"));
  // An error dialog would spoil the pictures without failing a screenshot, so the reported codes
  // are checked as well.
  EXPECT_TRUE(codes.empty());
}
