// Every file, folder, script, command line and command tag of the device
// that the programs name. Paths are device text (plain ASCII here); they are
// macros so that paths and lines are put together at compile time, each
// piece spelled once.
#pragma once

// The device's own tree.
#define DORVAX_ROOT "/dorvax/"
#define DORVAX_SETTINGS DORVAX_ROOT "settings/"                  // then "P/NAME": one file per preset and setting
#define DORVAX_CURRENT_PRESET DORVAX_SETTINGS "current_preset"   // the active preset, decimal text
#define DORVAX_CURRENT_SETTINGS DORVAX_SETTINGS "current/"       // then NAME: the running configuration
#define DORVAX_SCRIPTS DORVAX_ROOT "scripts/"
#define DORVAX_USERS DORVAX_ROOT "users/"              // then the account name
#define DORVAX_MICS DORVAX_ROOT "mics/"                // then "TYPE/VALUE" per capsule type
#define DORVAX_CURRENT_MIC DORVAX_MICS "current_mic"   // the capsule type now fitted
#define DORVAX_DAEMONS DORVAX_ROOT "daemons/"
#define DORVAX_DSP_SET DORVAX_DAEMONS "dsp_set"           // takes one setting name
#define DORVAX_SERIAL_NUMBER DORVAX_ROOT "serialnumber"   // written with a line end
#define DORVAX_HW_VERSION DORVAX_ROOT "hw_version"
#define DORVAX_FW_VERSION DORVAX_ROOT "fw_version"
#define DORVAX_FIRMWARE_VERSION DORVAX_ROOT "firmware_version"
#define DORVAX_SERVICE_NOTES DORVAX_ROOT "service_notes"   // read line by line, appended to
#define DORVAX_TEST_RESULTS DORVAX_ROOT "test_results"     // read line by line
#define DORVAX_FEATURES DORVAX_ROOT "features"             // the upgrades the device installed (its own record)

// Temporary files of the device: command output, and figures the device keeps.
#define DEVICE_TMP "/tmp/"
#define DEVICE_DATE_FILE DEVICE_TMP "datestring"
#define DEVICE_HW_TYPE_FILE DEVICE_TMP "hw_type"
#define DEVICE_UPDATE_CHECK_FILE DEVICE_TMP "update_check"
#define DEVICE_UPGRADE_CHECK_FILE DEVICE_TMP "upgrade_check"
#define DEVICE_USER_LIST_FILE DEVICE_TMP "userlist"
#define DEVICE_POWER_ACCU_FILE DEVICE_TMP "power_accu"
#define DEVICE_POWER_BATT_FILE DEVICE_TMP "power_batt"
#define DEVICE_MEM_INFO_SIZE_FILE DEVICE_TMP "mem_info_size"
#define DEVICE_MEM_INFO_FREE_FILE DEVICE_TMP "mem_info_free"

// Status files of the device's signal processing.
#define DEVICE_PROC "/proc/"
#define DEVICE_DSP_LEVEL_FILE DEVICE_PROC "dsp_level"
#define DEVICE_DSP_SOURCE_FILE DEVICE_PROC "dsp_source"

// Packages the user places through the device's mass-storage mode.
#define DEVICE_USB "/mnt/ovq/"
#define DEVICE_FIRMWARE_PACKAGE DEVICE_USB "firmware.fwp"
#define DEVICE_UPGRADE_PACKAGE DEVICE_USB "upgrade.fwp"

// Scripts under DORVAX_SCRIPTS.
#define DEVICE_SCRIPT_SET_PRESET "set_preset"   // takes the preset number
#define DEVICE_SCRIPT_SYNC_WITH_RTC "sync_with_rtc"
#define DEVICE_SCRIPT_UPDATE_FIRMWARE "update_firmware"   // installs DEVICE_FIRMWARE_PACKAGE, no reply
#define DEVICE_SCRIPT_RUN_UPGRADE "run_upgrade"           // installs DEVICE_UPGRADE_PACKAGE, no reply
#define DEVICE_SCRIPT_BUFFER_ON "buffer_on"
#define DEVICE_SCRIPT_BUFFER_OFF "buffer_off"
#define DEVICE_SCRIPT_MONITORING_ON "monitoring_on"
#define DEVICE_SCRIPT_MONITORING_OFF "monitoring_off"
#define DEVICE_SCRIPT_SET_MEM_INFO "set_mem_info"   // refreshes the memory figures

// How the device's date command prints its time (strftime form).
#define DEVICE_TIME_FORMAT "%Y/%m/%d-%H:%M:%S"

// Shell command lines (code 17). A "_FORMAT" is a printf format.
#define DEVICE_KEEPALIVE_COMMAND "date +" DEVICE_TIME_FORMAT " > " DEVICE_DATE_FILE
#define DEVICE_SET_PRESET_FORMAT DORVAX_SCRIPTS DEVICE_SCRIPT_SET_PRESET " %d"
// Year, month (1..12), day, hour, minute, second.
#define DEVICE_SET_TIME_FORMAT "date -s %04d.%02d.%02d-%02d:%02d:%02d; " DORVAX_SCRIPTS DEVICE_SCRIPT_SYNC_WITH_RTC
#define DEVICE_UPDATE_FIRMWARE_COMMAND DORVAX_SCRIPTS DEVICE_SCRIPT_UPDATE_FIRMWARE
#define DEVICE_RUN_UPGRADE_COMMAND DORVAX_SCRIPTS DEVICE_SCRIPT_RUN_UPGRADE
#define DEVICE_FIRMWARE_CHECK_COMMAND "ls " DEVICE_FIRMWARE_PACKAGE " > " DEVICE_UPDATE_CHECK_FILE
#define DEVICE_UPGRADE_CHECK_COMMAND "ls " DEVICE_UPGRADE_PACKAGE " > " DEVICE_UPGRADE_CHECK_FILE
#define DEVICE_USER_LIST_COMMAND "ls -1 " DORVAX_USERS " > " DEVICE_USER_LIST_FILE
#define DEVICE_USER_DELETE_FORMAT "rm " DORVAX_USERS "%s"   // the account name
#define DEVICE_DSP_SET_FORMAT DORVAX_DSP_SET " %s"          // the setting name

// Record names (tags) of the command lines.
#define DEVICE_TAG_KEEPALIVE_ADMIN "SYSTEMCALL_TEMPTIME"   // DEVICE_KEEPALIVE_COMMAND, administration program
#define DEVICE_TAG_KEEPALIVE_USER "TIMETOTEMP"             // DEVICE_KEEPALIVE_COMMAND, user program
#define DEVICE_TAG_SET_PRESET "SETPRESET"
#define DEVICE_TAG_SET_TIME "SETTIME"
#define DEVICE_TAG_RUN_SCRIPT "RUNSCRIPT"   // buffer_*, monitoring_*, set_mem_info
#define DEVICE_TAG_UPDATE_DSP "UPDATEDSP"
#define DEVICE_TAG_UPDATE_CHECK "SYSTEMCALL_UPDATECHECK"
#define DEVICE_TAG_UPGRADE_CHECK "SYSTEMCALL_UPGRADECHECK"
#define DEVICE_TAG_USER_LIST "SYSTEMCALL"
#define DEVICE_TAG_USER_DELETE "CALLUSERDELETE"
