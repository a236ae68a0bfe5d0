/*
 * Owns the root node and empties the tree below it.
 */
#include "Scene.h"

Scene::Scene() : _root(std::make_unique<RenderNode>()) {}

void Scene::clear()
{
    while (!_root->children().empty())
        _root->take_child(_root->children().back()).reset();
}
