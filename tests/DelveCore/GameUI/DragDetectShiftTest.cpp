// The drag threshold: a configured negative value is handed out but read
// again each time; the default 10 (or any value of 0 or more) is kept for
// the life of the process. The cases run in order in one test, since the
// kept value cannot be forgotten.
#include "DelveCore/Location/LocationTestSupport.h"

#include <DelveCore/GameUI/DragDetectShift.h>

#include <Tessera/Data/ResourceLoader.h>

#include <gtest/gtest.h>

namespace {

class DragDetectShiftTest : public loctest::DataFolderTest {
protected:
  void Parameters(const std::string& keys) {
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"),
                      "<project><GameParameters>" + keys + "</GameParameters></project>");
    tsr::ResourceLoader::Instance().ClearCache();
  }
};

TEST_F(DragDetectShiftTest, NegativeIsReadAgainAndTheDefaultIsKept) {
  Parameters("<DragDetectShift_PC>-5</DragDetectShift_PC>");
  EXPECT_EQ(-5, DelveCore::GetDragDetectShift());
  Parameters("<DragDetectShift_PC>-7</DragDetectShift_PC>");
  EXPECT_EQ(-7, DelveCore::GetDragDetectShift()) << "a negative value is not kept";
  Parameters("<DragDetectShift_iOS>4</DragDetectShift_iOS>");
  EXPECT_EQ(10, DelveCore::GetDragDetectShift()) << "the default; another platform's key is not read";
  Parameters("<DragDetectShift_PC>3</DragDetectShift_PC>");
  EXPECT_EQ(10, DelveCore::GetDragDetectShift()) << "kept once read";
}

} // namespace
