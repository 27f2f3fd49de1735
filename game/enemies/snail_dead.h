// SnailDead: a dying snail leaves its shell behind, a unit of its own that can be kicked.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class SnailDead : public fl::Component {
    FL_COMPONENT(SnailDead)

public:
    // Death clip event: the shell appears where the snail is, facing the same way.
    void AE_ShellSpawn();

    std::shared_ptr<fl::Template> shell;
};

}  // namespace frost
