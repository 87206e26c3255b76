// The collision matrix: the game's asset agrees with layers.h, and broken files fail with file and key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/layer_matrix.h"

using furrow::LayerMatrix;
using ::testing::HasSubstr;
namespace layers = furrow::layers;

namespace {

TEST(LayerMatrix, TheGameAssetNamesTheLayersOfTheHeaderAndIsSymmetric) {
  std::vector<std::string> errors;
  const auto m =
      LayerMatrix::load(std::string(FURROW_TEST_ASSETS) + "/Physics/LayerCollisionMatrix.json", errors);
  ASSERT_TRUE(m) << (errors.empty() ? "" : errors.front());
  const std::pair<const char*, int> named[] = {{"Default", layers::kDefault},
                                               {"Wall", layers::kWall},
                                               {"Ground", layers::kGround},
                                               {"Player", layers::kPlayer},
                                               {"Enemy", layers::kEnemy},
                                               {"PlayerProjectile", layers::kPlayerProjectile},
                                               {"ProjectileSolid", layers::kProjectileSolid},
                                               {"Pet", layers::kPet},
                                               {"Pickup", layers::kPickup},
                                               {"EnemyProjectile", layers::kEnemyProjectile},
                                               {"Shield", layers::kShield},
                                               {"Zone", layers::kZone}};
  for (const auto& [name, layer] : named)
    EXPECT_EQ(m->layerNamed(name), layer) << name;
  for (int a = 0; a < layers::kCount; ++a)
    for (int b = 0; b < layers::kCount; ++b)
      ASSERT_EQ(m->meets(a, b), m->meets(b, a)) << a << " " << b;

  struct Pair {
    int a, b;
    bool meets;
  };
  const Pair pairs[] = {{layers::kProjectileSolid, layers::kWall, true},
                        {layers::kPlayerProjectile, layers::kWall, false},
                        {layers::kPlayerProjectile, layers::kEnemy, true},
                        {layers::kEnemyProjectile, layers::kEnemy, false},
                        {layers::kEnemyProjectile, layers::kPlayer, true},
                        {layers::kShield, layers::kEnemyProjectile, true},
                        {layers::kShield, layers::kEnemy, true},
                        {layers::kShield, layers::kPlayer, false},
                        {layers::kZone, layers::kPlayer, true},
                        {layers::kPlayer, layers::kPet, false},
                        {layers::kWall, layers::kWall, false},
                        {layers::kDefault, 20, false}};
  for (const Pair& p : pairs)
    EXPECT_EQ(m->meets(p.a, p.b), p.meets) << p.a << " and " << p.b;
}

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
