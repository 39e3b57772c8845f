# A large Samba server through the manager's default configuration. sfcb moves
# a provider's whole answer to its broker in one message of at most maxMsgLen
# (10,000,000 bytes) unless the client asks for chunks; a share with its access
# settings takes about 2,000 bytes there. Whole instances of 5,000 shares
# answer as they are; at 10,000 shares the names, a property list and a
# chunking client do (see the README's "Large Samba servers").

lay_many_shares() {  # COUNT
  awk -v n="$1" 'BEGIN {
    print "[global]\n\tworkgroup = SALES"
    for (i = 1; i <= n; i++) {
      printf "[share%06d]\n\tpath = /srv/share%06d\n\tcomment = Share %d\n", i, i, i
      printf "\tread only = %s\n\tinherit acls = yes\n", (i % 2 ? "no" : "yes")
    }
  }' | lay_smb_conf
}

# Runs each request (one a line, its wbemcli arguments) and expects COUNT
# objects from share000001 to the last.
expect_every_share() {  # COUNT < REQUESTS
  local request
  while IFS='|' read -r request; do
    # shellcheck disable=SC2086
    expect_ok wbem $request
    expect_out_objects "$1"
    expect_out_contains 'share000001"' "share$(printf '%06d' "$1")\""
  done
}

test_five_thousand_whole_shares_answer_with_the_default_configuration() {
  lay_many_shares 5000
  expect_every_share 5000 <<REQUESTS
ei $GRANTED:VLX_SambaFileShare
ei $GRANTED:VLX_SambaExportedFileShareSetting
ai -ac VLX_SambaServiceAffectsElementAssn $GRANTED:$SERVICE
REQUESTS
  expect_out_contains 'PathName="/srv/share005000"' 'Comment="Share 5000"' 'ReadOnly=TRUE' 'MaxConnections=0'
}

test_ten_thousand_shares_answer_by_name_by_property_list_and_in_chunks() {
  lay_many_shares 10000
  expect_every_share 10000 <<REQUESTS
ein $GRANTED:VLX_SambaFileShare
ain -ac VLX_SambaServiceAffectsElementAssn $GRANTED:$SERVICE
ei $GRANTED:VLX_SambaFileShare PathName,ReadOnly
ai -ac VLX_SambaServiceAffectsElementAssn $GRANTED:$SERVICE PathName,ReadOnly
-cte ei $GRANTED:VLX_SambaFileShare
-cte ei $GRANTED:VLX_SambaExportedFileShareSetting
REQUESTS
  expect_out_contains 'PathName="/srv/share010000"' 'Comment="Share 10000"' 'ReadOnly=TRUE' 'MaxConnections=0'
}
