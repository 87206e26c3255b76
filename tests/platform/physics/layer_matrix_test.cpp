// The collision matrix: broken files fail with the file and the key (the game's own matrix is checked
// with the game's content, tests/app/layer_matrix_asset_test.cpp).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/layer_matrix.h"

using furrow::LayerMatrix;
using ::testing::HasSubstr;
namespace layers = furrow::layers;

namespace {

TEST(LayerMatrix, BrokenFilesNameTheFileAndTheKey) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"layers": {"Wall": 8}, "meets": {"Wall": ["Floor"]}})",
       "m.json: meets.Wall[0]: unknown layer 'Floor'"},
      {R"({"layers": {"Wall": 8, "Floor": 8}})", "layer 8 is named twice"},
      {R"({"layers": {"Wall": 40}})", "m.json: layers.Wall: expected a layer number from 0 to 31"},
      {R"({"layers": {"Wall": 8}, "meet": {}})", "m.json: meet: unknown key"},
      {R"({"layers": {"Wall": 8}, "meets": {"Roof": []}})", "m.json: meets.Roof: unknown layer 'Roof'"},
      {R"([1, 2])", "m.json: top level: expected a JSON object"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(LayerMatrix::parse(c.json, "m.json", errors)) << c.json;
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_THAT(errors.front(), HasSubstr(c.error));
  }
}

}  // namespace
