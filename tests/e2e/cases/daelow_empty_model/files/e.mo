model E end E;
