// The logic speaks UTF-8; USER32's wide functions speak UTF-16.
#pragma once

#include <string>

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
