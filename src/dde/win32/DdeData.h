// What the server and the client side both read out of DDEML handles.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <string>

// The text of a string handle (at most 255 characters); empty for none.
std::string DdeHandleText(DWORD instance, HSZ handle);

// The bytes a data handle holds; for the text format, those before its
// first zero byte. Empty for no handle.
std::string DdeDataBytes(HDDEDATA data, UINT format);

// What a client sent as text: the bytes before the zero bytes that end it.
// A zero byte with more text after it stays in, for the server to refuse
// rather than read a cut text.
std::string DdeSentText(HDDEDATA data);
