model E
end E;
