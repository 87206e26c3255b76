// The game's collision matrix: its layers are those of layers.h, every pair meets both ways, and the
// pairs the battle relies on meet or pass as it expects.

#include <gtest/gtest.h>

#include "platform/physics/layer_matrix.h"

using furrow::LayerMatrix;
namespace layers = furrow::layers;

namespace {

// Loads the collision matrix that the game ships and holds it against the layer constants in the
// code, which must agree because the two are kept apart. It checks names first, then symmetry over
// the whole table, then a few chosen pairs. A matrix that fails to load ends the test at once,
// since the later checks dereference it.
TEST(LayerMatrix, TheGameAssetNamesTheLayersOfTheHeaderAndIsSymmetric) {
  std::vector<std::string> errors;
  const auto m =
      LayerMatrix::load(std::string(FURROW_TEST_ASSETS) + "/Physics/LayerCollisionMatrix.json", errors);
  // The list is tested first because front() on an empty vector is undefined.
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
  // Renaming or renumbering a layer on one side only makes its row fail here.
  for (const auto& [name, layer] : named)
    EXPECT_EQ(m->layerNamed(name), layer) << name;
  // Both orders of each pair are visited, the diagonal included. The assertion stops at the first
  // mismatch, so one bad row does not flood the output.
  for (int a = 0; a < layers::kCount; ++a)
    for (int b = 0; b < layers::kCount; ++b)
      ASSERT_EQ(m->meets(a, b), m->meets(b, a)) << a << " " << b;

  struct Pair {
    int a, b;
    bool meets;
  };
  // Symmetry is already proven above, so each pair is listed in one order only. The rows that
  // expect false matter as much as the others: a player's projectile passes walls that stop the
  // solid kind, and a shield meets enemies and their projectiles but lets the player through.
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

}  // namespace
