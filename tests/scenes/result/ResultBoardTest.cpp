/*
 * These tests build a result board from rows of plain values and check its layout, score
 * animation, buttons and dialogs in a headless engine. The board asks a row callback for the text,
 * sound and optional commentary of each row; the callback here also records the texts it makes, so
 * their positions can be checked later. Animations run on a pausable scheduler hung into the
 * engine's juggler, so time passes only when a test steps frames. Sound goes through a mixer
 * without a device, registered with the static sound manager and taken out again after each test.
 */
#include "scenes/result/ResultBoard.h"

#include <gtest/gtest.h>

#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "control/SampleAtlases.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ModalDialog.h"
#include "scenes/result/CommentaryView.h"
#include "lesson/EffectFixture.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextField.h"
#include "support/dialog/DialogText.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::ResultBoard;
using platform::Array;
using platform::Value;

namespace {

// A row without a part lacks the partNo key entirely, which the board treats differently from a
// numbered part: its cell spans the part column and it shows no part.
Value row(const char* result, Value partNo = Value()) {
  Value r = Value::object({{"result", result}, {"data", Value::object({{"q", "x"}})}});
  if (!partNo.isUndefined()) r["partNo"] = partNo;
  return r;
}

// The texts the row callback made, in drawing order.
std::vector<platform::DisplayObjectPtr> madeTexts;

// Rows of short texts; a data object with "tall" gets a text taller than the minimum cell.
ResultBoard::RowLine line(const Value& data, const std::string&) {
  ResultBoard::RowLine l;
  const double h = data["tall"].truthy() ? 300 : 60;
  l.text = platform::make<platform::TextField>(ResultBoard::TEXT_MAXWIDTH, h, "Question text", "StandardJapaneseFont",
                                               40, 0x333333);
  std::static_pointer_cast<platform::TextField>(l.text)->setHAlign("left");
  // This list is shared by the whole file and only ever grows here, so a test that reads it has to
  // clear it before it fills the board.
  madeTexts.push_back(l.text);
  l.speech = "sounds/R201604LRLA03/lr_q01.mp3";
  return l;
}

}  // namespace

class ResultBoardTest : public ::testing::Test {
protected:
  void SetUp() override {
    headless = std::make_unique<testsupport::HeadlessEngine>();
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("btn_lesson_result_finish", 360, 120, 0xFF2E9BFF);
    assets->add("btn_lesson_result_retry", 360, 120, 0xFF35B36B);
    assets->add("v2_btn_back_to_rehearsal", 360, 120, 0xFFFF8A3D);
    assets->add("btn_result_voice", 110, 110, 0xFFFF8A3D);
    assets->add("label_result_correct", 200, 100, 0xFF2E9BFF);
    assets->add("label_result_misstake", 520, 100, 0xFFFF4A4A);  // wider than the mark cell
    // No audio device is opened, so the tests also run on a machine without one.
    mixer = std::make_unique<platform::SoundMixer>(platform::SoundMixer::Options{.openDevice = false});
    sounds = std::make_shared<EffectSounds>();
    // The manager is handed a bare pointer while the fixture keeps ownership, so TearDown has to
    // set it back to null before the mixer is destroyed with the fixture.
    lexoria::SoundManager::setMixer(mixer.get());
    lexoria::SoundManager::setLibrary(sounds);
    scheduler = std::make_shared<lexoria::PausableJuggler>();
    // Stepping the engine advances its juggler, and through it this scheduler. Without this line
    // the score would never count up.
    platform::Engine::current()->juggler().add(scheduler);
    scene = platform::make<platform::Sprite>();
    headless->stage().addChild(scene);
    board = platform::make<ResultBoard>(scheduler, line, 0xC9DCEB);
    scene->addChild(board);
  }
  // Dialogs and layers are static state and are reset first, so that none outlives its test. The
  // board and scene go while the engine still exists, and the engine goes last.
  void TearDown() override {
    lexoria::ModalDialog::forTest_reset();
    lexoria::ModalLayer::forTest_reset();
    board.reset();
    scene.reset();
    lexoria::SoundManager::setMixer(nullptr);
    lexoria::SoundManager::setLibrary(nullptr);
    headless.reset();
  }
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
  // Turns seconds into whole frames at 60 per second. Adding 0.5 rounds to the nearest frame, so a
  // product that falls just below a whole number does not lose one: 0.45 s gives 27 frames.
  void run(double seconds) { headless->stepFrames(static_cast<int>(seconds * 60 + 0.5)); }

  std::unique_ptr<testsupport::HeadlessEngine> headless;
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<lexoria::PausableJuggler> scheduler;
  std::unique_ptr<platform::SoundMixer> mixer;
  std::shared_ptr<EffectSounds> sounds;
  std::shared_ptr<platform::Sprite> scene;
  std::shared_ptr<ResultBoard> board;
};

TEST_F(ResultBoardTest, RowsAreGroupedByPartWithTheirGapsAndTheContentHeightAddsTheFirstGap) {
  struct Case {
    const char* name;
    Array rows;
    std::vector<double> gaps;
    std::vector<bool> showsPart;
    // Rows of a numbered part keep its column (their texts line up); the others span it.
    std::vector<bool> partColumn;
  };
  // The gap above a row is 17 for the first one, 7 where the part changes and 3 inside a part.
  // Going from a numbered part to rows without one counts as a change too, so the last case has
  // 17, 7, 3.
  const Case cases[] = {
      {"parts 1 1 2 2 2",
       {row("RESULT_OK", 1), row("RESULT_NG", 1), row("RESULT_OK", 2), row("RESULT_OK", 2), row("RESULT_NG", 2)},
       {17, 3, 7, 3, 3},
       {true, false, true, false, false},
       {true, true, true, true, true}},
      {"no parts", {row("RESULT_NONE"), row("RESULT_NONE"), row("RESULT_NONE")}, {17, 3, 3}, {false, false, false},
       {false, false, false}},
      {"a row without part after parts", {row("RESULT_OK", 1), row("RESULT_OK"), row("RESULT_OK")}, {17, 7, 3},
       {true, false, false}, {true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the texts of the case before, whose number would otherwise be added to this one's.
    madeTexts.clear();
    board->setContents(c.rows);
    ASSERT_EQ(madeTexts.size(), c.partColumn.size());
    // The question cells (wider than the mark cell), in row order.
    std::vector<platform::DisplayObject*> cells;
    for (int k = 0; k < board->contents()->numChildren(); ++k) {
      auto* q = dynamic_cast<platform::Quad*>(board->contents()->getChildAt(k).get());
      // The part and mark cells may be quads as well, so only the width tells the question cells
      // apart.
      if (q && q->width() > ResultBoard::MARK_CELL) cells.push_back(q);
    }
    ASSERT_EQ(cells.size(), madeTexts.size());
    for (std::size_t i = 0; i < madeTexts.size(); ++i) {
      EXPECT_DOUBLE_EQ(madeTexts[i]->x(), ResultBoard::TEXT_LEFT) << i;
      EXPECT_DOUBLE_EQ(cells[i]->x(), c.partColumn[i] ? ResultBoard::PART_COLUMN : ResultBoard::CELL_LEFT) << i;
    }
    const auto& drawn = board->drawnRows();
    ASSERT_EQ(drawn.size(), c.gaps.size());
    double height = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i]["borderWidth"].toNumber(), c.gaps[i]) << i;
      // Only the first row of a part keeps its partNo in the drawn rows; for parts 1 1 2 2 2 these
      // are the first and the third.
      EXPECT_EQ(drawn[i].has("partNo"), c.showsPart[i]) << i;
      height += c.gaps[i] + ResultBoard::CELL_MIN_HEIGHT;
    }
    // The 17 above the first row is repeated below the last. Five rows in parts 1 and 2 give gaps
    // of 17 + 3 + 7 + 3 + 3 = 33, so the content is 50 plus five minimum cells high.
    EXPECT_DOUBLE_EQ(board->scrollField()->contentsHeight(), height + 17);
    // Every row made by the callback has a sound and none has a commentary, so there is one button
    // for each row.
    EXPECT_EQ(board->playButtons().size(), c.gaps.size());
  }
}

TEST_F(ResultBoardTest, TallTextsGrowTheirCellAndMarksAreScaledIntoTheirCell) {
  assets->add("Pt_Speaking_ReviewOk", 300, 300, 0xFF35B36B);  // taller than a row of one line
  Array rows = {row("RESULT_NG", 1), row("RESULT_OK", 1), row("RESULT_SPEECH_OK", 1)};
  rows[0]["data"]["tall"] = true;
  board->setContents(rows);
  // The text of 300 exceeds the minimum cell, so the cell grows to the text plus its padding above
  // and below, while the other two rows keep the minimum.
  const double tallRow = 300 + 2 * ResultBoard::CELL_PADDING;
  EXPECT_DOUBLE_EQ(board->scrollField()->contentsHeight(),
                   17 + tallRow + 3 + ResultBoard::CELL_MIN_HEIGHT + 3 + ResultBoard::CELL_MIN_HEIGHT + 17);
  // The flags show that each picture was really met. Without them the loop would pass on a board
  // that drew no marks at all.
  bool sawWide = false, sawNarrow = false, sawTall = false;
  for (int i = 0; i < board->contents()->numChildren(); ++i) {
    auto* img = dynamic_cast<platform::Image*>(board->contents()->getChildAt(i).get());
    if (!img) continue;
    EXPECT_LE(img->width(), ResultBoard::MARK_CELL - 2 * ResultBoard::MARK_MARGIN);
    // The native texture width identifies the picture: 520 is the wrong mark, which must be scaled
    // down, and 200 the correct mark, which fits and must keep its size rather than be enlarged.
    if (img->texture()->width() == 520) sawWide = img->scaleX() < 1;
    if (img->texture()->width() == 200) sawNarrow = img->scaleX() == 1;
    if (img->texture()->width() == 300) {
      // The badge keeps inside its one-line row, which starts after the tall row.
      sawTall = true;
      const double top = 17 + tallRow + 3 + ResultBoard::CELL_MIN_HEIGHT + 3;
      // The small tolerance absorbs rounding in the scaled size and position.
      EXPECT_GE(img->y(), top + ResultBoard::MARK_MARGIN - 1e-9);
      EXPECT_LE(img->y() + img->height(), top + ResultBoard::CELL_MIN_HEIGHT - ResultBoard::MARK_MARGIN + 1e-9);
    }
  }
  EXPECT_TRUE(sawWide);
  EXPECT_TRUE(sawNarrow);
  EXPECT_TRUE(sawTall);
  EXPECT_EQ(ResultBoard::markTexture("RESULT_NONE"), "");
  EXPECT_EQ(ResultBoard::markTexture("SOMETHING"), "");
  EXPECT_EQ(ResultBoard::markTexture("RESULT_SPEECH_GOOD"), "Pt_Speaking_ReviewGood");
}

TEST_F(ResultBoardTest, ShowScoreCountsUpWaitsAndDocksOverTheCorner) {
  board->setContents({row("RESULT_OK", 1)});
  board->showScore(0.8);
  ASSERT_TRUE(board->scoreChart());
  // The overlay is put into the board's parent as its last child, so it is drawn above the board
  // and its siblings.
  EXPECT_EQ(scene->getChildAt(scene->numChildren() - 1), board->headerOverlay());
  run(0.4);
  // The rate climbs by about 1 per second, so 0.4 is reached after 0.4 s. The tolerance of 0.03
  // allows for a little under two frames.
  EXPECT_NEAR(board->scoreChart()->rate(), 0.4, 0.03);
  run(0.45);  // 0.85 s: counted, waiting
  EXPECT_NEAR(board->scoreChart()->rate(), 0.8, 1e-9);
  // The chart has not moved yet: 1104 is half the width of the 2208 backdrop used for the
  // screenshot.
  EXPECT_NEAR(board->scoreChart()->x(), 1104, 1e-6);
  EXPECT_EQ(board->cornerSquare()->alpha(), 0);
  run(0.5);  // 1.35 s: docking
  EXPECT_LT(board->scoreChart()->x(), 1104);
  run(0.3);
  EXPECT_NEAR(board->scoreChart()->x(), ResultBoard::CORNER_SIZE / 2, 1e-6);
  EXPECT_NEAR(board->cornerSquare()->alpha(), 1, 1e-6);
  // The chart shrinks on its way, so that its full diameter fits into the corner square.
  EXPECT_LE(2 * board->scoreChart()->radius(), ResultBoard::CORNER_SIZE);
  // The whole circle's rim docks with the chart, so that a part score does not look cut off.
  auto rim = std::dynamic_pointer_cast<platform::PolygonSector>(board->scoreChart()->getChildAt(1));
  ASSERT_TRUE(rim);
  EXPECT_EQ(rim->endAngle() - rim->startAngle(), 360);
  EXPECT_NEAR(rim->radius(), board->scoreChart()->radius(), 1e-6);

  // After a clear the score can be shown again. A score of 0 has nothing to count, so only the
  // wait and the docking remain and the chart is in the corner by 0.95 s, when the 0.8 above was
  // still waiting.
  board->clear();
  board->showScore(0);
  run(0.45);
  EXPECT_EQ(board->scoreChart()->rate(), 0);
  EXPECT_NEAR(board->scoreChart()->x(), 1104, 1e-6);
  run(0.5);
  EXPECT_NEAR(board->scoreChart()->x(), ResultBoard::CORNER_SIZE / 2, 1e-6);
}

TEST_F(ResultBoardTest, BackToRehearsalShowsAloneButActivationSwitchesTheHiddenButtonsToo) {
  board->setContents({row("RESULT_NONE")});
  board->showBackToRehearsalBtn();
  EXPECT_FALSE(board->finishButton()->visible());
  EXPECT_FALSE(board->tryAgainButton()->visible());
  EXPECT_TRUE(board->backToRehearsalButton()->visible());
  // Activation does not look at visibility, so the two hidden buttons become active along with the
  // visible one.
  board->activate();
  EXPECT_TRUE(board->finishButton()->isActive());
  EXPECT_TRUE(board->tryAgainButton()->isActive());
  int back = 0;
  board->onBackToRehearsalPushed = [&] { ++back; };
  headless->stepFrames(2);
  tap(*board->backToRehearsalButton());
  headless->stepFrames(2);
  EXPECT_EQ(back, 1);
  EXPECT_FALSE(board->isActive());
  for (const auto& b : board->playButtons()) EXPECT_FALSE(b->isActive());
}

TEST_F(ResultBoardTest, RetryAsksAndOnlyYesWithACallbackRetries) {
  struct Case {
    const char* name;
    int answer;
    bool callbackSet;
    int retries;
  };
  // The answer is an index into the dialog's buttons, 0 for yes and 1 for no.
  const Case cases[] = {{"no", 1, true, 0}, {"yes", 0, true, 1}, {"yes without callback", 0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    board->setContents({row("RESULT_OK", 1)});
    board->showNormalBtn();
    int retries = 0;
    // The same board serves all cases, so the callback of the round before has to be removed, or
    // the last case would call it.
    board->onRetryButtonPushed = nullptr;
    if (c.callbackSet) board->onRetryButtonPushed = [&] { ++retries; };
    board->activate();
    headless->stepFrames(2);
    tap(*board->tryAgainButton());
    // The dialog exists as soon as the tap returns; no frame is needed in between.
    ASSERT_TRUE(board->retryDialog());
    auto dialog = board->retryDialog();
    EXPECT_EQ(testsupport::dialogText(dialog), "リトライしますか？");
    run(0.5);
    tap(*dialog->buttons()[static_cast<std::size_t>(c.answer)]);
    run(0.5);
    EXPECT_EQ(retries, c.retries);
    // Only a retry that reaches a callback leaves the board inactive. After no, or yes without a
    // callback, the learner can go on using it.
    EXPECT_EQ(board->isActive(), c.retries == 0);
    EXPECT_EQ(lexoria::ModalLayer::modalCount(), 0);
  }
}

TEST_F(ResultBoardTest, TheExplanationButtonOpensItsCommentaryAndHoldsTheListUntilTheDialogCloses) {
  assets->add("btn_result_explanation", 200, 90, 0xFF35B36B);
  assets->add("common_dialog_closebutton", 90, 90, 0xFF333333);
  for (const char* l : {"label_commentary_question", "label_commentary_explanation", "label_commentary_entext",
                        "label_commentary_jptext"})
    assets->add(l, 260, 70, 0xFF2E9BFF);
  struct Case {
    const char* name;
    Value commentary;
    std::vector<std::string> labels;
    bool seekBar;
  };
  // The labels follow the blocks present: a script adds two, one for each language, while a sound
  // adds a seek bar and no label.
  const Case cases[] = {
      {"explanation only", Value::object({{"explanationText", "Because <b>soccer</b> is heard."}}),
       {"label_commentary_explanation"}, false},
      {"sound only", Value::object({{"soundFile", "%/sounds/v09.mp3"}}), {}, true},
      {"every block",
       Value::object({{"soundFile", "%/sounds/v09.mp3"},
                      {"questionText", "What sport?"},
                      {"explanationText", "Soccer."},
                      {"script", Value::object({{"enText", "I like soccer."}, {"jpText", "サッカーが好き。"}})}}),
       {"label_commentary_question", "label_commentary_explanation", "label_commentary_entext",
        "label_commentary_jptext"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value commentary = c.commentary;
    // The row callback is a constructor argument, so each case needs a board of its own. The
    // lambda holds its own copy of the commentary.
    auto withPopup = platform::make<ResultBoard>(
        scheduler,
        [commentary](const Value& data, const std::string& result) {
          auto l = line(data, result);
          l.popup = commentary;
          return l;
        },
        0xC9DCEB);
    scene->addChild(withPopup);
    withPopup->setContents({row("RESULT_OK", 1)});
    withPopup->activate();
    ASSERT_EQ(withPopup->playButtons().size(), 2u) << "voice and explanation";
    // The voice button comes first in the row, so index 1 is the explanation.
    tap(*withPopup->playButtons()[1]);
    run(0.5);
    ASSERT_TRUE(withPopup->commentaryDialog());
    ASSERT_TRUE(withPopup->commentaryView());
    EXPECT_EQ(withPopup->commentaryView()->labels(), c.labels);
    EXPECT_EQ(static_cast<bool>(withPopup->commentaryView()->seekBar()), c.seekBar);
    EXPECT_TRUE(withPopup->scrollField()->isScrollLocked());
    // The player is fetched while the view is open, because the check that it stopped comes after
    // the dialog has closed. It can be null, as a commentary need not have a sound.
    auto player = withPopup->commentaryView()->seekablePlayer();
    withPopup->commentaryDialog()->dismiss();
    run(0.6);
    EXPECT_FALSE(withPopup->scrollField()->isScrollLocked());
    EXPECT_EQ(lexoria::ModalLayer::modalCount(), 0);
    if (player) {
      EXPECT_FALSE(player->isPlaying());
    }
    // Takes this case's board off the scene, so that the next tap cannot land on it.
    withPopup->removeFromParent(true);
  }
}

TEST_F(ResultBoardTest, ScreenshotWithTheSamplePictures) {
  auto sample = testsupport::SampleAtlases::install({"images/v1/v1_common_0", "images/v1/v1_lesson_result_0"});
  // The fixture's board of plain fake pictures would show through round corners of the real buttons.
  board->removeFromParent();
  auto backdrop = platform::make<platform::Quad>(2208, 1242, 0xE8F1F8);
  // Index 0 puts the backdrop behind everything else in the scene.
  scene->addChildAt(backdrop, 0);
  auto real = platform::make<ResultBoard>(scheduler, line, 0xC9DCEB);
  scene->addChild(real);
  real->setContents({row("RESULT_OK", 1), row("RESULT_NG", 1), row("RESULT_OK", 2), row("RESULT_OK", 2)});
  real->activate();
  real->showScore(0.75);
  // Two seconds cover the counting, the wait and the docking, so the picture shows the chart at
  // rest in the corner.
  run(2);
  EXPECT_TRUE(headless->saveScreenshot(testsupport::screenshotPath("result_board")));
}
