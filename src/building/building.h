#pragma once
// Building: placement mode, with a preview that follows the view, snapped to anchors or to the grid, and the
// record of every piece built.

#include "building/build_objects.h"
#include "inventory/item_type.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/contact.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class PreviewObject;

/// Runs placement for the backpack's building pieces and keeps the build record the save game writes.
class Building final : public platform::Component {
public:
    static void describe(platform::Descriptor<Building>& d);

    /// The live component, or none.
    static inline platform::EngineRef<Building> Instance;

    /// Pieces the record holds; its arrays are made this long when the component is created.
    static constexpr int kBuildLimit = 1024;
    /// Reach of the placement ray. [Units: world units]
    static constexpr float kPlacementDistance = 9.0f;
    /// Height added to free placements until a kind sets its own. [Units: world units]
    static constexpr float kDefaultOffset = 1.0f;
    /// Tag of an anchor whose pieces are turned 90 degrees about the vertical axis.
    static constexpr const char* kNorthTag = "North";

    /// The pieces, indexed by piece number.
    std::vector<BuildObjects> objects;
    /// The piece being placed.
    BuildObjects currentObject;
    /// Where the piece will be built (and where the next preview appears).
    platform::Vec3 currentpos{0};
    /// The piece's rotation as angles. [Units: degrees]
    platform::Vec3 currentRot{0};
    /// The live preview, or none.
    platform::Ref<platform::Transform> currentPreview;
    /// The player's view: the placement ray starts at its position along its forward direction.
    platform::Ref<platform::Transform> cam;
    /// The layers the placement ray tests (one bit).
    int layer = 0;
    bool isBuilding = false;
    platform::Ref<platform::GameObject> buttonCancel;
    platform::Ref<platform::GameObject> buildButton;
    platform::Ref<platform::GameObject> hookButton;
    /// Height added to a free placement. [Units: world units]
    float offset = kDefaultOffset;
    /// Step of the free-placement grid. [Units: world units] [Limit: > 0]
    float gridSize = 1.0f;
    /// The player; its collider is kept out of the placement ray.
    platform::Ref<platform::GameObject> player;
    /// True for free placement on the grid, false for snapping to anchors.
    bool isSecond = false;
    /// The backpack slot the placement was started from.
    int itemId = 0;
    /// Pieces built and recorded so far.
    int amountBuild = 0;
    /// Position and piece number of each built piece, by build order.
    std::vector<float> posBuildX = std::vector<float>(kBuildLimit, 0.0f);
    std::vector<float> posBuildY = std::vector<float>(kBuildLimit, 0.0f);
    std::vector<float> posBuildZ = std::vector<float>(kBuildLimit, 0.0f);
    std::vector<int> buildId = std::vector<int>(kBuildLimit, 0);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string loadError() override;

    /// Enters placement of piece `i` against layer number `mask`, to consume one unit of slot `_itemID`'s kind;
    /// false (and nothing changes) when the piece, its slot or the record's room is missing.
    bool StartPreviewBuilding(int i, int mask, int _itemID);
    /// Switches to piece `cur` and layer number `_mask` and makes its preview.
    void ChangeCurrent(int cur, int _mask);
    /// Casts the placement ray and moves the preview; runs every frame while placing.
    void StartPreview();
    /// Puts the preview on the anchor hit, turned if the anchor is tagged North.
    void ShowPreview(const platform::physics::RaycastHit& hit);
    /// Puts the preview on the grid point nearest the hit, lifted by offset.
    void ShowPreviewSimple(const platform::physics::RaycastHit& hit);
    /// The build button's handler: builds the previewed piece if it fits.
    void Build();
    /// The cancel button's handler: leaves placement, consuming and recording nothing.
    void CancelBuild();

    /// The free-placement point for a ray hit at `point`: the nearest grid point (halves to even), lifted.
    static platform::Vec3 gridPoint(platform::Vec3 point, float grid, float lift);

private:
    /// Leaves placement mode: no preview, the placement buttons hidden, the hook button shown.
    void endPlacement();
    /// The preview's fit test, or nullptr when there is no live preview.
    PreviewObject* previewFit() const;
    /// Mission credit for floors, walls and trees, and the turned anchor of a door wall just built.
    void creditPiece(platform::GameObject& piece) const;
    /// Says so on screen when the record is full; true when a piece may still be recorded.
    bool recordHasRoom() const;

    /// The piece number being placed, and the kind its build consumes.
    int m_piece = 0;
    std::optional<ItemType> m_kind;
    /// True once the placement ray has put the preview somewhere in this placement.
    bool m_placed = false;
    std::optional<platform::physics::RaycastHit> m_hit;
};

} // namespace game
