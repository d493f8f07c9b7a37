// The listening panels on a headless engine with plain pictures: the cell layout, the selections
// and their OK rules, the reveal's timing, the intro sounds, the part label rules and the part's
// picture and replay button.
#include <gtest/gtest.h>

#include "lesson/EffectFixture.h"
#include "platform/data/Error.h"
#include "platform/display/textures/Texture.h"
#include "scenes/listening/subControls/ListeningPartDisplay.h"
#include "scenes/listening/subControls/ListeningQuestionDisplay.h"

using lexoria::ListeningPartDisplay;
using lexoria::ListeningQuestionDisplay;
using platform::Value;

namespace {

// Without a sound the soundFile key is left out altogether rather than set to an empty text. The
// path is built from the bare name, which is also how the sound fixture lists what was asked for.
Value textChoice(int no, const char* text, const char* sound = nullptr) {
  Value c = Value::object({{"choiceNo", no}, {"choice", Value::object({{"text", text}})}});
  if (sound) c["choice"].set("soundFile", std::string("%/sounds/") + sound + ".mp3");
  return c;
}

// The choices share one picture, since the tests tell them apart by number and position.
Value pictureChoice(int no) {
  return Value::object({{"choiceNo", no}, {"choice", Value::object({{"imageFile", "%/images/card.png"}})}});
}

class ListeningPanels : public EffectFixture {
protected:
  // The textures are registered before the panel is created. The sizes of small and wide are
  // chosen for the scales the part's picture needs: one has to grow and the other to shrink.
  void SetUp() override {
    EffectFixture::SetUp();
    for (const char* n : {"btn_part_replay", "btn_repeat"}) assets->add(n, 110, 110, 0xFF3A8EBA);
    for (const char* n : {"btn_ok", "btn_reset", "btn_back_once"}) assets->add(n, 300, 110, 0xFFEE7C5E);
    assets->add("common_sprite_bg", 32, 32, 0xFFFFE07A);
    for (const char* n : {"mark_radio_off", "mark_radio_on", "mark_check_off", "mark_check_on"})
      assets->add(n, 60, 60, 0xFF3A8EBA);
    for (int i = 1; i <= 6; ++i) assets->add("mark_order_" + std::to_string(i), 63, 63, 0xFF3A8EBA);
    assets->add("image_audio_off", 394, 311, 0xFFD0E4F0);
    assets->add("image_audio_on", 394, 311, 0xFFEE7C5E);
    assets->add("card", 394, 311, 0xFFCCCCCC);
    assets->add("small", 552, 185, 0xFF8FC31F);   // enlarged twice to fit 2208 x 370
    assets->add("wide", 4416, 370, 0xFF8FC31F);   // reduced to half
    panel = ListeningQuestionDisplay::create(scene);
    headless->stage().addChild(panel);
  }
  void TearDown() override {
    panel.reset();
    EffectFixture::TearDown();
  }
  void tapCentre(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
  // Collects the callbacks of one question: how often its start was reported and each answer sent,
  // so that a missing or a doubled call shows up.
  struct Asked {
    int started = 0;
    std::vector<ListeningQuestionDisplay::Answer> answers;
  };
  // Puts the choices through a whole one-question document, so the panel gets them as the parser
  // delivers them and not in the raw form the test wrote.
  std::shared_ptr<Asked> ask(const Value& choices, bool multi, bool order, ListeningQuestionDisplay::Answer correct,
                             std::optional<std::string> sound = std::nullopt) {
    auto a = std::make_shared<Asked>();
    // The choices as the lesson document's parser gives them.
    const Value question = Value::object({{"choices", choices}});
    const Value part = Value::object({{"questions", Value::array({question})}});
    const Value doc = Value::object({{"lessonMeta", Value::object({{"lessonId", "R201604LRLA01"}})},
                                     {"lessonData", Value::object({{"parts", Value::array({part})}})}});
    const auto parsed = lexoria::LessonDocument::parse(doc).parts.at(0).questions().at(0).choices();
    // Both callbacks hold the shared record, so it outlives this call even where a test drops the
    // returned pointer.
    panel->performQuestion(1, std::nullopt, std::string("しつもん"), std::nullopt, sound, multi, order, parsed,
                           correct, [a] { ++a->started; },
                           [a](const ListeningQuestionDisplay::Answer& x) { a->answers.push_back(x); });
    return a;
  }

  std::shared_ptr<ListeningQuestionDisplay> panel;
};

TEST_F(ListeningPanels, PictureCellsShareTheRowWithEqualGapsUntilTheyStandFlushOrOverlap) {
  const auto& s = ListeningQuestionDisplay::IMAGE_SETTING();
  // Up to four cells the step is 2520 / (n + 1), that is 840, 630 and 504, which keeps the gaps
  // equal. Five cells stand at a step of 423 and six close up to 351; both rows begin at 53
  // instead of moving further left.
  const std::vector<std::vector<double>> expected = {
      {899}, {479, 1319}, {269, 899, 1529}, {143, 647, 1151, 1655}, {53, 476, 899, 1322, 1745},
      {53, 404, 755, 1106, 1457, 1808}};
  for (std::size_t n = 1; n <= expected.size(); ++n) {
    SCOPED_TRACE(n);
    // distribute gives a place inside the layout, so offsetX is added to compare with places on
    // the panel.
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR(s.offsetX + ListeningQuestionDisplay::distribute(i, n, s.layoutWidth, s.width, s.minMargin),
                  expected[n - 1][i], 0.5)
          << i;
  }
  // A layout width of 0 gives 0 whatever the index, which is how a column uses the same function
  // as a row.
  EXPECT_EQ(ListeningQuestionDisplay::distribute(2, 3, 0, 1771, 10), 0) << "text cells stand at one x";
}

TEST_F(ListeningPanels, OkBeforeTheLastChoiceArrivesSkipsTheStartAndTheAnswerIsSentAsSelected) {
  Value choices = Value::array({pictureChoice(1), pictureChoice(2), pictureChoice(3)});
  auto a = ask(choices, false, false, {2});
  // Short enough that the choices are still arriving; the tap and the OK both have to work
  // already.
  run(0.05);
  tapCentre(*panel->cells()[1]);
  EXPECT_TRUE(panel->buttonOK->isActive());
  tapCentre(*panel->buttonOK);
  run(1);
  // The start callback is what would set the countdown going, so it must not come after the
  // question has been answered, even once the time for the arrival is over.
  EXPECT_EQ(a->started, 0);
  ASSERT_EQ(a->answers.size(), 1u);
  EXPECT_EQ(a->answers[0], (ListeningQuestionDisplay::Answer{2}));

  auto b = ask(choices, true, false, {1, 3});
  run(0.8);  // the last question fades out first
  EXPECT_EQ(b->started, 1);
  tapCentre(*panel->cells()[2]);
  tapCentre(*panel->cells()[0]);
  EXPECT_EQ(panel->answer(), (ListeningQuestionDisplay::Answer{1, 3})) << "ascending whatever the taps";
  // A second tap takes a choice back. With none left answer() holds no value at all, unlike the
  // ordered question, which gives an empty list after a reset.
  tapCentre(*panel->cells()[0]);
  tapCentre(*panel->cells()[2]);
  EXPECT_FALSE(panel->answer());
  EXPECT_FALSE(panel->buttonOK->isActive());
}

TEST_F(ListeningPanels, OrderedOkWaitsForEveryChoiceAndBackAndResetTakeTheirPlacesOut) {
  Value choices = Value::array({textChoice(1, "one"), textChoice(2, "two"), textChoice(3, "three")});
  // The third argument asks for the ordered kind, where a tap gives a choice the next free place
  // and the answer keeps the order of the taps.
  ask(choices, false, true, {3, 1, 2});
  run(0.6);
  EXPECT_FALSE(panel->buttonBack->isActive());
  tapCentre(*panel->cells()[2]);
  tapCentre(*panel->cells()[0]);
  EXPECT_TRUE(panel->buttonBack->isActive());
  // Two of three choices are placed: enough for going back, not for OK, which needs the full
  // order.
  EXPECT_FALSE(panel->buttonOK->isActive());
  tapCentre(*panel->cells()[0]);  // already placed: nothing
  EXPECT_EQ(panel->answer(), (ListeningQuestionDisplay::Answer{3, 1}));
  tapCentre(*panel->cells()[1]);
  EXPECT_TRUE(panel->buttonOK->isActive());
  // Back removes the place given last, here choice 2, so 3 and 1 stay and OK closes again.
  tapCentre(*panel->buttonBack);
  EXPECT_FALSE(panel->buttonOK->isActive());
  EXPECT_EQ(panel->answer(), (ListeningQuestionDisplay::Answer{3, 1}));
  tapCentre(*panel->buttonReset);
  // Compares with an empty list, which is a value; an answer() without a value would fail here.
  EXPECT_EQ(panel->answer(), (ListeningQuestionDisplay::Answer{}));
  EXPECT_FALSE(panel->buttonBack->isActive());
  EXPECT_FALSE(panel->buttonReset->isActive());
  EXPECT_FALSE(panel->buttonOK->isActive());
}

TEST_F(ListeningPanels, ARevealWithoutSoundsGoesOnAt26SecondsAndHighlightsTheCorrectChoice) {
  Value choices = Value::array({textChoice(1, "one"), textChoice(2, "two"), textChoice(3, "three")});
  ask(choices, false, false, {2});
  run(0.6);
  tapCentre(*panel->cells()[0]);
  bool done = false;
  // The reveal lasts 2.6 s when there is no sound to wait for: at 2.55 s it still runs, and 0.1 s
  // later it has called back.
  panel->performAnswer([&done] { done = true; });
  EXPECT_FALSE(panel->cells()[0]->isSelected()) << "the member's choice is cleared";
  run(2.55);
  EXPECT_FALSE(done);
  EXPECT_TRUE(panel->cells()[1]->isSelected());
  run(0.1);
  EXPECT_TRUE(done);

  bool empty = false;
  // After a clear there is no question left. The callback then comes within the call itself, with
  // no frame run, so a caller waiting for it cannot hang.
  panel->clear({});
  run(0.3);
  panel->performAnswer([&empty] { empty = true; });
  EXPECT_TRUE(empty) << "nothing to reveal";
}

TEST_F(ListeningPanels, ATapDuringTheIntroCutsTheQuestionSound) {
  Value choices = Value::array({textChoice(1, "one", "c1"), textChoice(2, "two", "c2")});
  ask(choices, false, false, {1}, std::string("%/sounds/q1.mp3"));
  run(0.35);  // arrived; the question sound waits 0.6 s
  // The tap falls into the wait before the question sound. It plays the tapped choice's own sound
  // and drops the pending one, and the 1.5 s that follow go well past the moment q1 was due.
  tapCentre(*panel->cells()[1]);
  run(1.5);
  auto asked = [this](const std::string& n) { return std::count(sounds->asked.begin(), sounds->asked.end(), n); };
  EXPECT_GE(asked("c2"), 1);
  EXPECT_EQ(asked("q1"), 0);
  EXPECT_TRUE(panel->buttonRepeat->isActive());
}

TEST_F(ListeningPanels, ARefusedFullWidthTextureNarrowsTheTextCellsFromThenOn) {
  int refused = 0;
  // Stands in for a device with a texture limit. The limit of 1700 lies between the full text
  // width and the narrow 1690, so the panel has to catch the error and try again with the smaller
  // size.
  panel->setTextureMaker([&refused](int w, int h, std::uint32_t argb) {
    if (w > 1700) {
      ++refused;
      throw platform::Error("texture too wide");
    }
    return platform::Texture::fromColor(w, h, argb);
  });
  ask(Value::array({textChoice(1, "one"), textChoice(2, "two")}), false, false, {1});
  run(0.6);
  EXPECT_EQ(refused, 1) << "the second cell is made narrow at once";
  // The narrow setting replaces the full one for the panel, including its centre, which is half of
  // 1690. Had only the failed cell been narrowed, the next would be refused again and the count
  // would be 2.
  EXPECT_EQ(panel->textSettingInUse().width, 1690);
  EXPECT_EQ(panel->textSettingInUse().centerX, 845);
  ASSERT_EQ(panel->cells().size(), 2u);
  EXPECT_NEAR(panel->cells()[1]->offTexture()->width(), 1690, 0.5);
}

TEST_F(ListeningPanels, PartLabelsDirectivesPicturesAndTheReplayButton) {
  struct Label {
    int no;
    std::optional<std::string> name;
    const char* text;
  };
  // Number 0 means no number: alone it gives an empty label, and with a name the name stands
  // without a dash. Both together are joined as A-1.
  for (const Label& l : {Label{0, std::nullopt, ""}, Label{2, std::nullopt, "2"}, Label{0, "練習", "練習"},
                         Label{1, "A", "A-1"}})
    EXPECT_EQ(ListeningPartDisplay::labelText(l.no, l.name), l.text);
  // The flag decides the prefix: false marks the directive as a practice question, true leaves the
  // text as it is.
  EXPECT_EQ(ListeningPartDisplay::directiveFor("聞きましょう。", false), "【練習問題】聞きましょう。");
  EXPECT_EQ(ListeningPartDisplay::directiveFor("聞きましょう。", true), "聞きましょう。");

  auto part = ListeningPartDisplay::create(scene);
  headless->stage().addChild(part);
  struct Picture {
    const char* name;
    double scale;
    double buttonX;
  };
  // Small doubles to 1104 x 370, so its right edge is at 1104 + 552 = 1656 and the button stands
  // 240 further, at 1896. Wide halves to the full 2208, where 240 more would leave the area, so
  // the button is held at 2153, half its width of 110 inside the edge.
  for (const Picture& p : {Picture{"small", 2, 1104 + 552 + 240}, Picture{"wide", 0.5, 2208 - 55}}) {
    SCOPED_TRACE(p.name);
    // The last part has to fade out before the next is performed, otherwise its picture could
    // still be counted among the children.
    part->clear({});
    run(0.3);
    int completed = 0;
    part->performPart(1, "directive", std::nullopt, std::string("%/sounds/p.mp3"),
                      std::string("%/images/") + p.name + ".png", [&completed] { ++completed; });
    run(0.1);
    EXPECT_FALSE(part->soundButton->isActive()) << "not before the part has appeared";
    ASSERT_EQ(part->imageSprite->numChildren(), 1);
    EXPECT_DOUBLE_EQ(part->imageSprite->getChildAt(0)->scaleX(), p.scale);
    EXPECT_NEAR(part->soundButton->x(), p.buttonX, 0.5);
    // Measured from performPart: the button wakes between 0.1 and 0.3 s, and the part completes
    // between 1.2 and 1.35 s.
    run(0.2);
    EXPECT_TRUE(part->soundButton->isActive());
    run(0.9);
    EXPECT_EQ(completed, 0);
    run(0.15);
    EXPECT_EQ(completed, 1);
  }
  part->performPart(2, "directive", std::nullopt, std::string("%/sounds/p.mp3"), std::nullopt, [] {});
  run(0.5);
  EXPECT_NEAR(part->soundButton->x(), 1104, 0.5) << "a sound alone stands in the middle";
}

}  // namespace
