/*
 * Points each path at the one shared text SharedText keeps for it.
 */
#include "core/catalogue/InputPath.h"

#include "core/catalogue/SharedText.h"

CInputPath::CInputPath() : m_pPath(&SharedText({})) {}

CInputPath::CInputPath(std::string_view path) : m_pPath(&SharedText(path)) {}
