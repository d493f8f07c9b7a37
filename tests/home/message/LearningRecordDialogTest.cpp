// The learning record dialog opened from the home's record button: digits, the pull-down's
// totals, the column rows in display order with their marks, and its two failures.
#include <filesystem>

#include "content/ResourceDownloader.h"
#include "home/message/MessageFixture.h"

using namespace lexoria;

namespace {

// One content of a short-term column. A flag of 1 marks it done, and the order gives its place in
// the column whatever the sending order.
std::string cell(int flag, int order) {
  return "<contentList><lessonCnpFlg>" + std::to_string(flag) + "</lessonCnpFlg><displayOrder>" +
         std::to_string(order) + "</displayOrder></contentList>";
}

// Short-term column 1 (display order 1) has seven contents, column 2 five; the regular row has
// two columns sent in reverse order.
std::string recordReply() {
  std::string seven, five;
  // Order 7 is sent first, so keeping the sending order would put its mark ahead of the others.
  // Sorted and cut to the frame, 1, 3 and 5 leave the marks l, r and g.
  for (int o : {7, 1, 2, 3, 4, 5, 6}) seven += cell(o % 2, o);  // done: 1, 3, 5 (and 7, beyond the frame)
  // Sent backwards with 2 and 5 done, so this column must end with two marks, r before v.
  for (int o : {5, 4, 3, 2, 1}) five += cell(o == 2 || o == 5 ? 1 : 0, o);
  // The four totals all differ (7, 12345, 18, 24), so a field showing the wrong one is noticed.
  return "<response><header><resultCode>0</resultCode></header><body><memberInfo><nickName>さくら</nickName>"
         "<monthTotalLesson>7</monthTotalLesson><totalLesson>12345</totalLesson><currentTotalLesson>18</currentTotalLesson>"
         "<prevTotalLesson>24</prevTotalLesson><lessonHistoryList>"
         "<lessonHistoryInfo><lessonLevelName>2</lessonLevelName><lessonCnpFlg>1</lessonCnpFlg><displayOrder>2</displayOrder></lessonHistoryInfo>"
         "<lessonHistoryInfo><lessonLevelName>1</lessonLevelName><lessonCnpFlg>0</lessonCnpFlg><displayOrder>1</displayOrder></lessonHistoryInfo>"
         "</lessonHistoryList><shortTermLessonHistoryList>"
         "<shortTermLessonHistoryInfo><lessonLevelName>2</lessonLevelName><displayOrder>2</displayOrder>" + five +
         "</shortTermLessonHistoryInfo>"
         "<shortTermLessonHistoryInfo><lessonLevelName>1</lessonLevelName><displayOrder>1</displayOrder>" + seven +
         "</shortTermLessonHistoryInfo></shortTermLessonHistoryList></memberInfo></body></response>";
}

// Joins the texts in list order, so one comparison covers the number of fields, their order and
// the zero padding.
std::string digits(const std::vector<platform::TextFieldPtr>& fields) {
  std::string out;
  for (const auto& f : fields) out += f->text();
  return out;
}

class LearningRecordDialogTest : public messagetest::MessageFixture {
protected:
  // Looks the button up again at each call; null when the id is absent or the object has another
  // type.
  std::shared_ptr<ActivatableButton> recordButton() {
    return std::dynamic_pointer_cast<ActivatableButton>(home()->byId("record_btn"));
  }
};

TEST_F(LearningRecordDialogTest, DigitsTotalsAndColumnsInDisplayOrder) {
  ASSERT_TRUE(quietHome());
  // The tap below sets off the fetch, so the reply has to be in place first.
  server.setReply("study_record/detail", recordReply());
  tapObject(recordButton());
  auto d = next<LearningRecordDialog>(nullptr);
  ASSERT_TRUE(d);
  EXPECT_FALSE(recordButton()->isActive()) << "while the record is open";
  EXPECT_EQ(d->nickNameField()->text(), "さくら");
  EXPECT_EQ(digits(d->monthStampCountTextList()), "0007");
  ASSERT_TRUE(d->yearSelectPulldown());
  EXPECT_EQ(d->yearSelectPulldown()->button()->text(), "▼累計");
  EXPECT_EQ(digits(d->totalStampCountTextList()), "12345");
  // The pull-down starts on the overall total. "1" switches to currentTotalLesson, 18, and the row
  // must lose its fifth field instead of keeping an old digit.
  d->onSelectChangePulldown("1");
  EXPECT_EQ(digits(d->totalStampCountTextList()), "0018") << "five digits down to four";
  // No total belongs to "9": the row falls back to zero and does not keep the 18.
  d->onSelectChangePulldown("9");
  EXPECT_EQ(digits(d->totalStampCountTextList()), "0000");
  // Positions are relative to the middle of the 2208 wide view, hence the 1104. The digits stand
  // 94 apart: 1579.5, 1673.5, 1767.5, 1861.5.
  for (std::size_t k = 0; k < d->totalStampCountTextList().size(); ++k)
    EXPECT_DOUBLE_EQ(d->totalStampCountTextList()[k]->x() + 30 + 1104, 1579.5 + 94.0 * static_cast<double>(k));

  std::vector<std::string> names;
  std::vector<std::pair<double, double>> at;
  for (const auto& [name, object] : d->placed()) {
    names.push_back(name);
    // Turns centre-relative positions into view coordinates by adding half of 2208 by 1242.
    at.emplace_back(object->x() + 1104, object->y() + 621);
  }
  // The order of placing is checked too: each short-term background is followed by its own marks,
  // while both regular backgrounds come before the single regular mark.
  EXPECT_EQ(names, (std::vector<std::string>{"background_n125", "short_term6_back", "short_term6_l", "short_term6_r",
                                             "short_term6_g", "short_term5_back", "short_term5_r", "short_term5_v",
                                             "normal_back", "normal_back", "normal"}));
  // Pivots are centred: the positions are the centres of the table.
  EXPECT_EQ(at[1], (std::pair<double, double>{685, 598}));
  EXPECT_EQ(at[2], (std::pair<double, double>{685.5, 549}));
  // Columns are 254 apart, so the second one is at 685 + 254 = 939, and its marks move by the same
  // amount.
  EXPECT_EQ(at[5], (std::pair<double, double>{939, 598}));
  EXPECT_EQ(at[6], (std::pair<double, double>{736.5 + 254, 554}));
  EXPECT_EQ(at[8], (std::pair<double, double>{685, 929.5}));
  // Only the regular entry with display order 2 is done, so its mark belongs in the second column
  // although that entry was sent first.
  EXPECT_EQ(at[10], (std::pair<double, double>{939, 929.5}));

  tapClose(d);
  ASSERT_TRUE(gone(d));
  EXPECT_TRUE(recordButton()->isActive()) << "the home's close hook";
  EXPECT_EQ(SpriteManager::group(LearningRecordDialog::PULLDOWN_ASSET_NAME), nullptr);
}

TEST_F(LearningRecordDialogTest, AFailedFetchCallsTheHomesHookAndNeverOpens) {
  auto h = quietHome();
  ASSERT_TRUE(h);
  // Counted before the tap, so that a touch layer left behind by the failure would show as one
  // child too many.
  const int children = h->numChildren();
  server.scriptResultCode("study_record/detail", 1000, "E-77");
  tapObject(recordButton());
  auto error = errorDialog();
  ASSERT_TRUE(error);
  EXPECT_NE(dialogText(error).find("E-77"), std::string::npos);
  auto d = LearningRecordDialog::lastMade();
  // The dialog may have been made before its fetch failed; what matters is that it never started.
  EXPECT_TRUE(!d || !d->isStarted());
  EXPECT_TRUE(recordButton()->isActive());
  EXPECT_EQ(h->numChildren(), children) << "the home's touch layer is gone";
}

TEST_F(LearningRecordDialogTest, AMissingPullDownPictureEndsWithItsError) {
  ASSERT_TRUE(quietHome());
  std::filesystem::remove(resources / "contents_root" / LearningRecordDialog::PULLDOWN_BUTTON_PATH);
  // Without this a picture cached earlier could stand in for the deleted file and the error would
  // not come.
  ResourceDownloader::clearCaches();
  tapObject(recordButton());
  auto error = errorDialog();
  ASSERT_TRUE(error);
  EXPECT_NE(dialogText(error).find(LearningRecordDialog::ERROR_CODE_FAILED_PULLDOWNBUTTON_DOWNLOAD), std::string::npos);
  auto d = LearningRecordDialog::lastMade();
  // The moment of the teardown is left open: the dialog may be gone, closing, closed or not yet
  // started.
  EXPECT_TRUE(!d || d->isDismissing() || d->isDismissed() || !d->isStarted());
  EXPECT_FALSE(recordButton()->isActive()) << "the home's hook is not called";
}

}  // namespace
