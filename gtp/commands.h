// The GTP command handlers that gtp_dispatch runs, one per command, each given the
// command's id, its arguments (which it may edit) and the cluster rank and node count.
// Each returns 1 for success and 0 for failure, with the answer in gtp_response.
#pragma once

// Setup, play, scoring and the board: gtp/commands_setup.cpp.
int gtp_cmd_boardsize(int id, char* args, int rank, int nodes);
int gtp_cmd_clear_board(int id, char* args, int rank, int nodes);
int gtp_cmd_komi(int id, char* args, int rank, int nodes);
int gtp_cmd_play(int id, char* args, int rank, int nodes);
int gtp_cmd_undo(int id, char* args, int rank, int nodes);
int gtp_cmd_final_score(int id, char* args, int rank, int nodes);
int gtp_cmd_final_status_list(int id, char* args, int rank, int nodes);
int gtp_cmd_showboard(int id, char* args, int rank, int nodes);

// Generated moves and the clocks: gtp/commands_clock.cpp.
int gtp_cmd_genmove(int id, char* args, int rank, int nodes);
int gtp_cmd_genmove_cleanup(int id, char* args, int rank, int nodes);
int gtp_cmd_time_settings(int id, char* args, int rank, int nodes);
int gtp_cmd_time_left(int id, char* args, int rank, int nodes);
int gtp_cmd_kgs_time_settings(int id, char* args, int rank, int nodes);

// Handicap: gtp/handicap.cpp.
int gtp_cmd_fixed_handicap(int id, char* args, int rank, int nodes);
int gtp_cmd_place_free_handicap(int id, char* args, int rank, int nodes);
int gtp_cmd_set_free_handicap(int id, char* args, int rank, int nodes);

// Replies a command writes itself: "=", the id when it is not 0, and a blank.
void gtp_send_reply_start(int id);
