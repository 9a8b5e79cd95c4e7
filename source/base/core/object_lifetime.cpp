/*
 * Runs the deleters backwards, so later objects may still use earlier ones.
 */
#include "base/core/object_lifetime.h"

TDestructorOfObjects::~TDestructorOfObjects()
{
    for (auto destroyer = m_destroyers.rbegin(); destroyer != m_destroyers.rend(); ++destroyer)
        (*destroyer)();
}
