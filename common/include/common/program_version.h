// The version both programs show in their titles and about boxes.
#pragma once

#define OVQ_PROGRAM_VERSION "2.2.4"
