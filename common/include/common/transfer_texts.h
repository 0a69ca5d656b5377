// The texts both windows show around preset transfers. They are the
// programs' own messages, word for word as the users know them; the core only
// reports what happened (transfer_observer, setting_write_result).
#pragma once

inline constexpr char TRANSFER_ERROR_MESSAGE[] = "An error occured while transfering settings to the device.";
inline constexpr char TRANSFER_ERROR_CAPTION[] = "Communication error";
inline constexpr char SEND_CONFIRM_MESSAGE[] = "This overwrites all settings on the device.\nAre you sure?";
inline constexpr char SEND_CONFIRM_CAPTION[] = "Confirm action";
