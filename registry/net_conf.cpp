#include "registry/net_conf.h"

#include <sys/wait.h>

#include "conf/host_paths.h"
#include "host_tools/run_program.h"

namespace samba_registry {
namespace {

// What became of a run of net, for a message.
std::string HowItEnded(const host_tools::CommandOutcome& outcome) {
  if (outcome.timedOut) return "did not answer in time";
  if (outcome.status == -1) return "could not be started";
  if (WIFEXITED(outcome.status)) return "failed with exit status " + std::to_string(WEXITSTATUS(outcome.status));
  return "ended by signal " + std::to_string(WTERMSIG(outcome.status));
}

Command Make(const char* subcommand, std::vector<std::string> operands) {
  Command command{{subcommand, "--"}};
  for (std::string& operand : operands) command.args.push_back(std::move(operand));
  return command;
}

}  // namespace

std::optional<std::string> List(std::string& problem) {
  host_tools::CommandOutcome outcome = host_tools::RunProgram({host_paths::kNet, "conf", "list"});
  if (!outcome.Succeeded()) {
    problem = std::string(host_paths::kNet) + " conf list " + HowItEnded(outcome);
    return std::nullopt;
  }
  return std::move(outcome.output);
}

Command AddShare(const std::string& share, const std::string& path) { return Make("addshare", {share, path}); }

Command SetParameter(const std::string& share, const std::string& parameter, const std::string& value) {
  return Make("setparm", {share, parameter, value});
}

Command DeleteParameter(const std::string& share, const std::string& parameter) {
  return Make("delparm", {share, parameter});
}

Command DeleteShare(const std::string& share) { return Make("delshare", {share}); }

bool Run(const Command& command, std::string& problem) {
  std::vector<std::string> argv = {host_paths::kNet, "conf"};
  argv.insert(argv.end(), command.args.begin(), command.args.end());
  const host_tools::CommandOutcome outcome = host_tools::RunProgram(argv);
  if (outcome.Succeeded()) return true;
  problem = std::string(host_paths::kNet) + " conf " + command.args.front();
  for (size_t i = 2; i < command.args.size(); ++i) problem += " \"" + command.args[i] + "\"";
  problem += " " + HowItEnded(outcome);
  return false;
}

std::optional<std::string> NetConfRegistry::List(std::string& problem) {
  if (!asked_) {
    asked_ = true;
    listing_ = samba_registry::List(problem_);
  }
  if (!listing_) problem = problem_;
  return listing_;
}

}  // namespace samba_registry
