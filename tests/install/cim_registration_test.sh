#!/bin/sh
# cim-registration against fake object managers: what register does to sfcb's
# staging area, provider directories and running broker, to OpenPegasus, and
# that unregister puts every one of them back exactly.
#
#   cim_registration_test.sh SOURCE_DIR
#
# Runs itself again in a private mount namespace with a tmpfs over /var/lib
# and /usr/local (SOURCE_DIR bound back, should it lie there) and an overlay
# over /etc, so the helper's state, its configuration file and the standard
# places it searches never reach the machine's own. The object managers are shell fakes in a scratch directory
# that record their calls.
set -eu

if [ "${IN_PRIVATE_NAMESPACE:-}" != 1 ]; then
  exec env IN_PRIVATE_NAMESPACE=1 unshare --mount --propagation private \
    sh -c '"$1/scripts/hide-directory.sh" /var/lib 0755 scratch "$1" &&
      "$1/scripts/hide-directory.sh" /usr/local 0755 scratch "$1" &&
      mkdir /usr/local/etc-upper /usr/local/etc-work &&
      mount -t overlay scratch -o lowerdir=/etc,upperdir=/usr/local/etc-upper,workdir=/usr/local/etc-work /etc &&
      exec sh "$0" "$@"' "$0" "$@"
fi

SOURCE_DIR=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
STATE_DIR=/var/lib/samba_cim_providers

fail() { echo "FAIL: $*" >&2; exit 1; }

# The data directory as installed: the helper beside the MOF and registrations.
DATA=$WORK/share/samba_cim_providers
mkdir -p "$DATA"
cp "$SOURCE_DIR"/schema/VLX_SambaProviders.mof "$SOURCE_DIR"/schema/VLX_SambaProviders.reg \
  "$SOURCE_DIR"/schema/VLX_SambaProviders_Registration.mof "$SOURCE_DIR"/packaging/cim-registration "$DATA"/
HELPER=$DATA/cim-registration

# The provider directory as installed.
PROVIDERS=$WORK/lib/cmpi
mkdir -p "$PROVIDERS"
for lib in tallowen ferngild quendor vantrel cmpiCppImpl; do
  echo "$lib" >"$PROVIDERS/lib$lib.so.1"
done
for lib in tallowen ferngild quendor vantrel; do
  ln -s "lib$lib.so.1" "$PROVIDERS/lib$lib.so"
done

CALLS=$WORK/calls
TOOLS=$WORK/tools   # cimmof and its siblings when a case wants OpenPegasus

# A fake sfcb installed under $SFCB: its tools stage and record like sfcb's.
SFCB=$WORK/sfcb
make_sfcb() { # PROVIDER_DIRS [staged by hand]
  rm -rf "$SFCB"
  mkdir -p "$SFCB/bin" "$SFCB/sbin" "$SFCB/etc/sfcb" "$SFCB/lib/sfcb" "$SFCB/lib/cmpi" \
    "$SFCB/var/run" "$SFCB/var/lib/sfcb/stage/regs" "$SFCB/var/lib/sfcb/stage/mofs/root/cimv2"
  stage=$SFCB/var/lib/sfcb/stage
  echo "sfcb's own" >"$stage/default.reg"
  [ -z "${2:-}" ] || echo "$2" >"$stage/regs/VLX_SambaProviders.reg"
  echo "providerDirs: $1" >"$SFCB/etc/sfcb/sfcb.cfg"
  cat >"$SFCB/bin/sfcbstage" <<EOF
#!/bin/sh
[ "\$1" = -h ] && { echo "	-s specify staging directory [$stage]"; exit 0; }
echo "sfcbstage \$* (in \$(pwd))" >>"$CALLS"
[ "\$1 \$2 \$3" = "-n root/cimv2 -r" ] || exit 1
cp "\$4" "$stage/regs/" && cp "\$5" "$stage/mofs/root/cimv2/"
EOF
  cat >"$SFCB/bin/sfcbrepos" <<EOF
#!/bin/sh
echo "sfcbrepos \$*" >>"$CALLS"
[ ! -e "$WORK/repos-fails" ] || exit 1
ls -R "$stage" >"$SFCB/var/lib/sfcb/repository"
EOF
  # The installation's own stop and start commands (as sfcb built for tests has).
  cat >"$SFCB/bin/sfcb-stop" <<EOF
#!/bin/sh
echo "sfcb-stop" >>"$CALLS"
kill "\$(cat "$SFCB/var/run/sfcbd.pid")" && rm "$SFCB/var/run/sfcbd.pid"
EOF
  cat >"$SFCB/bin/sfcb-start" <<EOF
#!/bin/sh
echo "sfcb-start \$* SFCB_USERS_FILE=\$SFCB_USERS_FILE" >>"$CALLS"
EOF
  chmod +x "$SFCB/bin/"*
  ls -R "$stage" >"$SFCB/var/lib/sfcb/repository"
}

# A broker that runs: a sleep under the name sfcbd, named in the pid file,
# with a setting of sfcb in its environment.
start_broker() {
  cp "$(command -v sleep)" "$SFCB/sbin/sfcbd"
  SFCB_USERS_FILE=$WORK/users "$SFCB/sbin/sfcbd" 60 &
  echo $! >"$SFCB/var/run/sfcbd.pid"
}
RESTARTED="sfcb-start $SFCB/etc/sfcb/sfcb.cfg SFCB_USERS_FILE=$WORK/users"

snapshot() { (cd "$SFCB" && find . -exec ls -ld --time-style=+ {} + | sed 's/ [0-9]* [a-z]* [a-z]* / /' &&
  find . -type f -exec md5sum {} + | sort) >"$1"; }
run_helper() { PATH="$SFCB/bin:$TOOLS:/usr/bin:/bin" "$HELPER" "$@" >"$WORK/out" 2>&1; }
expect_output() { grep -q "$1" "$WORK/out" || { cat "$WORK/out"; fail "no line '$1'"; }; }
expect_calls() { # lines, in order
  printf '%s\n' "$@" >"$WORK/expected-calls"
  diff "$WORK/expected-calls" "$CALLS" || fail "other calls than expected"
  rm -f "$CALLS"
}
expect_no_state() { [ ! -e "$STATE_DIR" ] || fail "state left in $STATE_DIR: $(ls -R "$STATE_DIR")"; }

# --- no object manager at all: one line, nothing done, not a failure
SFCB=$WORK/none
mkdir -p "$TOOLS"
run_helper register "$PROVIDERS" || fail "register without an object manager failed"
[ "$(wc -l <"$WORK/out")" = 1 ] || fail "more than one line: $(cat "$WORK/out")"
expect_output "no CIM object manager (sfcb or OpenPegasus) found; nothing registered"
expect_no_state
run_helper unregister || fail "unregister with nothing registered failed"
SFCB=$WORK/sfcb

# --- sfcb that does not search the provider directory, and runs: restarted
# with its own commands where it has them. A copy of the registration staged
# by hand before must come back on removal.
for dirs in "$SFCB/lib/sfcb $SFCB/lib/cmpi $SFCB/lib" "$SFCB/lib/sfcb $SFCB/lib"; do
  make_sfcb "$dirs" "staged by hand"
  case $dirs in
    *cmpi*) linked=$SFCB/lib/cmpi restart="sfcb-stop|$RESTARTED" ;;
    *) linked=$SFCB/lib/sfcb restart= ; rm "$SFCB/bin/sfcb-stop" "$SFCB/bin/sfcb-start" ;;
  esac
  snapshot "$WORK/before"
  start_broker
  run_helper register "$PROVIDERS" || { cat "$WORK/out"; fail "register with sfcb failed"; }
  expect_output "registered with sfcb ($SFCB)"
  expect_output "sfcb does not search $PROVIDERS: linked the plug-ins into $linked"
  if [ -n "$restart" ]; then
    expect_output "restarted sfcbd with $SFCB/etc/sfcb/sfcb.cfg to load the change"
  else
    expect_output "sfcbd (pid $(cat "$SFCB/var/run/sfcbd.pid")) runs: restart it to load the change"
    kill "$(cat "$SFCB/var/run/sfcbd.pid")"
  fi
  # shellcheck disable=SC2086 # $restart: calls separated by |, one a line
  (IFS='|'; expect_calls "sfcbstage -n root/cimv2 -r VLX_SambaProviders.reg VLX_SambaProviders.mof (in $DATA)" \
    "sfcbrepos -f" $restart)
  cmp -s "$DATA/VLX_SambaProviders.reg" "$SFCB/var/lib/sfcb/stage/regs/VLX_SambaProviders.reg" ||
    fail "the registration was not staged"
  for lib in libtallowen.so libferngild.so libquendor.so libvantrel.so; do
    [ "$(readlink "$linked/$lib")" = "$PROVIDERS/$lib" ] || fail "$linked/$lib does not link to $PROVIDERS/$lib"
  done
  [ ! -e "$linked/libcmpiCppImpl.so.1" ] || fail "the class library, which the plug-ins do not need, was linked"

  start_broker
  run_helper unregister || { cat "$WORK/out"; fail "unregister from sfcb failed"; }
  expect_output "unregistered from sfcb ($SFCB)"
  # shellcheck disable=SC2086
  (IFS='|'; expect_calls "sfcbrepos -f" $restart)
  [ -n "$restart" ] || kill "$(cat "$SFCB/var/run/sfcbd.pid")"
  rm -f "$SFCB/sbin/sfcbd" "$SFCB/var/run/sfcbd.pid"
  snapshot "$WORK/after"
  diff "$WORK/before" "$WORK/after" || fail "sfcb is not as it was"
  expect_no_state
done

# --- sfcb that searches the provider directory: no links; a broker that does
# not run is left alone. Registering again (an upgrade) and removing leave
# sfcb as it was.
make_sfcb "$SFCB/lib/sfcb $PROVIDERS"
snapshot "$WORK/before"
run_helper register "$PROVIDERS" || fail "first register failed"
expect_output "sfcbd is not running; it loads the change when it starts"
run_helper register "$PROVIDERS" || fail "second register failed"
[ -z "$(find "$SFCB/lib" -type l)" ] || fail "linked although sfcb searches the provider directory"
expect_calls "sfcbstage -n root/cimv2 -r VLX_SambaProviders.reg VLX_SambaProviders.mof (in $DATA)" "sfcbrepos -f" \
  "sfcbrepos -f" "sfcbstage -n root/cimv2 -r VLX_SambaProviders.reg VLX_SambaProviders.mof (in $DATA)" "sfcbrepos -f"
run_helper unregister || fail "unregister failed"
snapshot "$WORK/after"
diff "$WORK/before" "$WORK/after" || fail "sfcb is not as it was after an upgrade"
expect_no_state

# --- sfcbrepos fails: reported, and sfcb is put back at once
make_sfcb "$SFCB/lib/sfcb $SFCB/lib/cmpi"
snapshot "$WORK/before"
touch "$WORK/repos-fails"
if run_helper register "$PROVIDERS"; then fail "a failing sfcbrepos was reported as success"; fi
rm "$WORK/repos-fails"
expect_output "registering with sfcb failed; putting sfcb back as it was"
rm -f "$CALLS"
snapshot "$WORK/after"
diff "$WORK/before" "$WORK/after" || fail "sfcb is not as it was after a failed registration"
expect_no_state

# --- OpenPegasus: loaded when it runs, each module and class taken out on
# removal, associations before the classes they refer to; the plug-ins linked
# into its first provider directory when its providerDir does not name theirs
SFCB=$WORK/none
PEGASUS_PROVIDERS=$WORK/pegasus/providers
mkdir -p "$PEGASUS_PROVIDERS"
echo "someone else's" >"$PEGASUS_PROVIDERS/libother.so"
echo "$WORK/pegasus/missing:$PEGASUS_PROVIDERS:$WORK/pegasus/lib" >"$WORK/pegasus-provider-dirs"
for tool in cimmof cimconfig cimprovider cimcli; do
  cat >"$TOOLS/$tool" <<EOF
#!/bin/sh
echo "$tool \$*" >>"$CALLS"
case "$tool \$1" in
  "cimconfig -l") [ -e "$WORK/pegasus-runs" ] ;;
  "cimconfig -g") echo "Current value: \$(cat "$WORK/pegasus-provider-dirs")" ;;
  "cimcli gc") [ -e "$WORK/pegasus-has-the-classes" ] ;;
  "cimmof -n") [ "\$2" != root/PG_InterOp ] || [ ! -e "$WORK/registrations-fail" ] ;;
esac
EOF
  chmod +x "$TOOLS/$tool"
done
run_helper register "$PROVIDERS" || fail "register with a stopped OpenPegasus failed"
expect_output "OpenPegasus is not running"
[ "$(wc -l <"$WORK/out")" = 1 ] || fail "more than one line: $(cat "$WORK/out")"
expect_calls "cimconfig -l -c"
expect_no_state

touch "$WORK/pegasus-runs" "$WORK/pegasus-has-the-classes"
run_helper register "$PROVIDERS" || fail "register with OpenPegasus holding the classes failed"
expect_output "OpenPegasus has the classes already; left as they are"
expect_calls "cimconfig -l -c" "cimcli gc VLX_SambaFileShare -n root/cimv2"
expect_no_state

rm "$WORK/pegasus-has-the-classes"
pegasus_providers_before=$(ls -l "$PEGASUS_PROVIDERS")
run_helper register "$PROVIDERS" || { cat "$WORK/out"; fail "register with OpenPegasus failed"; }
expect_output "registered with OpenPegasus"
expect_output "OpenPegasus does not search $PROVIDERS: linked the plug-ins into $PEGASUS_PROVIDERS"
expect_calls "cimconfig -l -c" "cimcli gc VLX_SambaFileShare -n root/cimv2" "cimconfig -g providerDir -c" \
  "cimmof -n root/cimv2 $DATA/VLX_SambaProviders.mof" \
  "cimmof -n root/PG_InterOp $DATA/VLX_SambaProviders_Registration.mof"
for lib in tallowen ferngild quendor vantrel; do
  [ "$(readlink "$PEGASUS_PROVIDERS/lib$lib.so")" = "$PROVIDERS/lib$lib.so" ] || fail "lib$lib.so is not linked"
done
[ ! -e "$WORK/pegasus/lib/libtallowen.so" ] || fail "linked into more than one provider directory"
run_helper unregister || fail "unregister from OpenPegasus failed"
[ "$(ls -l "$PEGASUS_PROVIDERS")" = "$pegasus_providers_before" ] || fail "the links stayed: $(ls -l "$PEGASUS_PROVIDERS")"
modules=$(sed -n 's/^[[:space:]]*Name = "\(VLX_Samba_[a-z]*\)";/cimprovider -r -m \1/p' "$DATA/VLX_SambaProviders_Registration.mof")
classes=$(sed -n 's/^class \([A-Za-z_]*\).*/cimcli dc \1 -n root\/cimv2/p' "$DATA/VLX_SambaProviders.mof" | tac)
[ -n "$modules" ] && [ -n "$classes" ] || fail "no modules or classes found in the MOF files"
printf '%s\n%s\n' "$modules" "$classes" >"$WORK/expected-calls"
diff "$WORK/expected-calls" "$CALLS" || fail "OpenPegasus was not taken back module by module and class by class"
rm -f "$CALLS"
expect_no_state

# A providerDir that names the plug-ins' directory gets no links.
echo "$PEGASUS_PROVIDERS:$PROVIDERS" >"$WORK/pegasus-provider-dirs"
run_helper register "$PROVIDERS" || { cat "$WORK/out"; fail "register with OpenPegasus failed"; }
! grep -q "linked" "$WORK/out" || fail "linked although OpenPegasus searches $PROVIDERS: $(cat "$WORK/out")"
[ "$(ls -l "$PEGASUS_PROVIDERS")" = "$pegasus_providers_before" ] || fail "links were made: $(ls -l "$PEGASUS_PROVIDERS")"
run_helper unregister || fail "unregister from OpenPegasus failed"
rm -f "$CALLS"
expect_no_state

# Registrations that do not load: the classes loaded before them and the links go again.
echo "$PEGASUS_PROVIDERS:$WORK/pegasus/lib" >"$WORK/pegasus-provider-dirs"
touch "$WORK/registrations-fail"
if run_helper register "$PROVIDERS"; then fail "failing registrations were reported as success"; fi
expect_output "loading the classes into OpenPegasus failed; taking them out again"
grep -q "^cimcli dc VLX_SambaFileShare -n root/cimv2$" "$CALLS" || fail "the loaded classes stayed"
[ "$(ls -l "$PEGASUS_PROVIDERS")" = "$pegasus_providers_before" ] || fail "the links stayed: $(ls -l "$PEGASUS_PROVIDERS")"
rm -f "$CALLS"
expect_no_state

# --- sfcb under a prefix of its own, with a PATH that does not hold it (as a
# package manager's): found through the prefix named in the configuration
# file, or through links to its tools in a standard place. Lines of the file
# that are not understood are reported and passed over.
SFCB=$WORK/sfcb
CONFIG=/etc/samba_cim_providers/registration.conf
mkdir -p "$(dirname "$CONFIG")" /usr/local/bin
make_sfcb "$SFCB/lib/sfcb $PROVIDERS"
snapshot "$WORK/before"
for how in configured linked; do
  rm -f "$CONFIG" /usr/local/bin/sfcb*
  case $how in
    configured)
      printf '# sfcb built from source\n\n  prefix = %s  \nprefix=relative/sfcb\nprefix = %s/missing\nsfcb %s\n' \
        "$SFCB" "$WORK" "$SFCB" >"$CONFIG" ;;
    linked)
      ln -s "$SFCB/bin/sfcbstage" "$SFCB/bin/sfcbrepos" /usr/local/bin/ ;;
  esac
  PATH=/usr/bin:/bin "$HELPER" register "$PROVIDERS" >"$WORK/out" 2>&1 ||
    { cat "$WORK/out"; fail "register with sfcb found $how failed"; }
  expect_output "registered with sfcb ($SFCB)"
  expect_calls "sfcbstage -n root/cimv2 -r VLX_SambaProviders.reg VLX_SambaProviders.mof (in $DATA)" "sfcbrepos -f"
  if [ $how = configured ]; then
    expect_output "$CONFIG, line 4: not of the form 'prefix = /absolute/directory'; passed over"
    expect_output "$CONFIG, line 5: $WORK/missing is no directory; passed over"
    expect_output "$CONFIG, line 6: not of the form"
    [ "$(grep -c "$CONFIG" "$WORK/out")" = 3 ] || { cat "$WORK/out"; fail "other lines of $CONFIG reported"; }
  fi
  PATH=/usr/bin:/bin "$HELPER" unregister >"$WORK/out" 2>&1 || { cat "$WORK/out"; fail "unregister failed"; }
  expect_output "unregistered from sfcb ($SFCB)"
  expect_calls "sfcbrepos -f"
  snapshot "$WORK/after"
  diff "$WORK/before" "$WORK/after" || fail "sfcb found $how is not as it was"
  expect_no_state
done
rm -f "$CONFIG" /usr/local/bin/sfcb*

echo "cim-registration: all cases passed"
